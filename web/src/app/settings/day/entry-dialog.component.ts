import { afterNextRender, ChangeDetectionStrategy, Component, computed, DestroyRef, effect, inject, input, signal, untracked, viewChild } from '@angular/core';
import { ButtonComponent, ChipComponent, FieldComponent, KeepFocusDirective, RecentPillComponent, ScrollFadeDirective, SectionTitleComponent } from '../../../ui';
import { PendroApi } from '../../bridge/pendro-api';
import type { SubtaskChoices } from '../../bridge/wire';
import { choiceNames, recentParents, subtaskPick } from '../../format';
import { StopwatchStore } from '../../stores/stopwatch-store';
import { DayDialog } from './day-dialog';
import { addRequestOf, checkEntryDraft, EMPTY_ENTRY_DRAFT, EntryDraft, entryJudges, formatLength, SPAN_REASON_KEYS } from './entry-rules';

/** How long the typed task ID must stay still before its subtasks are asked for. */
export const CHOICES_DEBOUNCE_MS = 300;

/** Adds a forgotten entry to today. */
@Component({
  selector: 'app-entry-dialog',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [ButtonComponent, ChipComponent, FieldComponent, KeepFocusDirective, RecentPillComponent, ScrollFadeDirective, SectionTitleComponent],
  template: `
    <div class="backdrop" (click)="cancel()"></div>
    <section class="dialog scroll-y" role="dialog" aria-modal="true" pKeepFocus aria-labelledby="entry-title" (keydown.escape)="escape($event)">
      <h2 id="entry-title">{{ t()('day.dialog.title') }}</h2>
      <p class="help">{{ t()('day.dialog.help') }}</p>
      @if (wayOut(); as steps) { <p class="way-out" role="note">{{ steps }}</p> }

      <p-section-title variant="step" [step]="1" [title]="t()('start.parent.title')" [hint]="t()('day.dialog.parentHelp')" />
      <div class="row">
        <p-field #nameField [label]="t()('start.parent.name')" [placeholder]="t()('start.parent.namePlaceholder')"
                 [value]="draft().parentName" (valueChange)="set('parentName', $event)" (submitted)="submit()" />
        <p-field class="narrow" [label]="t()('start.parent.id')" [mono]="true" [value]="draft().parentId"
                 (valueChange)="set('parentId', $event)" (submitted)="submit()" />
      </div>
      @if (recent().length > 0) {
        <div class="pills">
          <span>{{ t()('start.recent') }}</span>
          @for (r of recent(); track r.id) { <p-recent-pill [id]="r.id" [name]="r.name" (chosen)="pickRecent(r.id, r.name)" /> }
        </div>
      }

      <p-section-title variant="step" [step]="2" [title]="t()('start.subtask.title')" [hint]="t()('day.dialog.subtaskHelp')" />
      <div class="chips scroll-x" pScrollFade="x" role="group" [attr.aria-label]="t()('start.subtask.choices')">
        @for (name of chips(); track name) {
          <p-chip [value]="name" [selected]="name === pick().chip" (chosen)="pickChip($event)" />
        }
        <p-chip [value]="t()('start.subtask.other')" [dashed]="true" [selected]="pick().other" (chosen)="pickOther()" />
      </div>
      <p-field #subtaskField [label]="t()('start.subtask.name')" [placeholder]="t()('start.subtask.namePlaceholder')"
               [hint]="subtaskHint()" [value]="draft().subtask" (valueChange)="set('subtask', $event)" (submitted)="submit()" />

      <p-section-title variant="step" [step]="3" [title]="t()('start.time.title')" [hint]="t()('day.dialog.timeHelp')" />
      <div class="row">
        <p-field [label]="t()('day.editStart')" [mono]="true" placeholder="--:--" [value]="draft().start"
                 (valueChange)="set('start', $event)" (submitted)="submit()" />
        <p-field [label]="t()('day.editEnd')" [mono]="true" placeholder="--:--" [value]="draft().end"
                 (valueChange)="set('end', $event)" (submitted)="submit()" />
      </div>

      @if (storeError()) {
        <p class="preview error" role="alert">{{ storeError() }}</p>
      } @else {
        <p class="preview" [class.refused]="!check().ok" aria-live="polite">{{ preview() }}</p>
      }
      <div class="actions">
        <p-button variant="ghost" [compact]="true" (pressed)="cancel()">{{ t()('day.cancel') }}</p-button>
        <p-button variant="primary" [compact]="true" [kbd]="t()('keys.enter')" [disabled]="!check().ok || day.busy() || sending.pending()" (pressed)="submit()">
          {{ t()('day.dialog.submit') }}
        </p-button>
      </div>
    </section>
  `,
  styleUrl: './dialog.css',
})
export class EntryDialogComponent extends DayDialog {
  /** The steps of an undo's way out, whose last may be this very entry: read while it is typed. */
  readonly wayOut = input<string | null>(null);
  private readonly stopwatch = inject(StopwatchStore);
  private readonly api = inject(PendroApi);

  protected readonly draft = signal<EntryDraft>(EMPTY_ENTRY_DRAFT);
  protected readonly formName = 'entry-dialog';
  protected override readonly judges = entryJudges(['start', 'end'], ['parentName', 'parentId', 'subtask']);
  private readonly choices = signal<SubtaskChoices | null>(null);
  private readonly other = signal(false);
  private readonly nameField = viewChild<FieldComponent>('nameField');
  private readonly subtaskField = viewChild<FieldComponent>('subtaskField');
  /** Only a lot with a task ID falls back to the main subtask: a free name without one gets none. */
  protected readonly subtaskHint = computed(() => (this.draft().parentId.trim() !== '' ? this.t()('day.dialog.subtaskHint') : null));

  private readonly date = computed(() => this.stopwatch.snapshot()?.today.date ?? '');
  private readonly shownChoices = computed(() => this.choices() ?? this.stopwatch.snapshot()?.choices ?? null);
  protected readonly chips = computed(() => {
    const choices = this.shownChoices();
    return choices ? choiceNames(choices).filter((name) => name !== '') : [];
  });
  private readonly main = computed(() => this.shownChoices()?.main ?? '');
  protected readonly pick = computed(() => {
    const d = this.draft();
    return subtaskPick(d.parentId, d.subtask, this.other(), this.main(), this.chips());
  });
  protected readonly recent = computed(() => {
    const snap = this.stopwatch.snapshot();
    return snap ? recentParents(snap.recent, 3, snap.pinned) : [];
  });

  protected readonly check = computed(() => checkEntryDraft(this.draft(), this.date()));
  protected readonly preview = computed(() => {
    const t = this.t();
    const result = this.check();
    if (!result.ok) return t(result.reason === 'need-parent-or-name' ? 'day.dialog.needParent' : SPAN_REASON_KEYS[result.reason]);
    const d = this.draft();
    const target = [d.parentName.trim() || d.parentId.trim(), this.pick().subtask].filter((p) => p !== '').join(', ');
    return this.lang.fill(t('day.dialog.preview'), { duration: formatLength(result.to - result.from), target });
  });

  private readonly taskId = computed(() => this.draft().parentId.trim());
  private timer: ReturnType<typeof setTimeout> | null = null;

  constructor() {
    super();
    afterNextRender(() => this.nameField()?.focus());
    effect(() => {
      const id = this.taskId();
      untracked(() => this.askChoices(id));
    });
    inject(DestroyRef).onDestroy(() => {
      if (this.timer !== null) clearTimeout(this.timer);
    });
  }

  protected values(): EntryDraft {
    return this.draft();
  }

  protected set(field: keyof EntryDraft, value: string): void {
    this.draft.update((d) => ({ ...d, [field]: value }));
    this.edited();
  }

  protected pickRecent(id: string, name: string): void {
    this.draft.update((d) => ({ ...d, parentId: id, parentName: name }));
    this.edited();
  }

  protected pickChip(name: string): void {
    this.other.set(false);
    this.set('subtask', name);
  }

  protected pickOther(): void {
    this.other.set(true);
    this.set('subtask', '');
    this.subtaskField()?.focus();
  }

  protected submit(): Promise<void> {
    return this.sending.send(async () => {
      const result = this.check();
      if (!result.ok || this.day.busy()) return;
      if (await this.day.add(addRequestOf(this.draft(), result.from, result.to), this.sender())) this.closed.emit();
    });
  }

  private askChoices(id: string): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = setTimeout(() => {
      this.timer = null;
      this.api.subtaskChoices(id === '' ? null : id).then(
        (choices) => {
          if (this.taskId() === id) this.choices.set(choices);
        },
        () => undefined,
      );
    }, CHOICES_DEBOUNCE_MS);
  }
}
