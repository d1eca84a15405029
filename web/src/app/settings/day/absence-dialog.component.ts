import { afterNextRender, ChangeDetectionStrategy, Component, computed, inject, signal, viewChild } from '@angular/core';
import { ButtonComponent, ChipComponent, FieldComponent, KeepFocusDirective } from '../../../ui';
import { StopwatchStore } from '../../stores/stopwatch-store';
import { DayDialog } from './day-dialog';
import { ABSENCE_REASON_KEYS, AbsenceDraft, AbsenceMode, checkAbsenceDraft, formatLength } from './entry-rules';

/** Marks leave or time off in lieu: a whole day, part of a day, or several days. */
@Component({
  selector: 'app-absence-dialog',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [ButtonComponent, ChipComponent, FieldComponent, KeepFocusDirective],
  template: `
    <div class="backdrop" (click)="cancel()"></div>
    <section class="dialog scroll-y" role="dialog" aria-modal="true" pKeepFocus aria-labelledby="absence-title" (keydown.escape)="escape($event)">
      <h2 id="absence-title">{{ t()('day.absence.title') }}</h2>
      <p class="help">{{ t()('day.absence.help') }}</p>
      <div class="choices" role="group" [attr.aria-label]="t()('day.absence.kind')">
        <p-chip [value]="t()('day.absence.kind.leave')" [selected]="draft().kind === 'leave'" (chosen)="set('kind', 'leave')" />
        <p-chip [value]="t()('day.absence.kind.recovery')" [selected]="draft().kind === 'recovery'" (chosen)="set('kind', 'recovery')" />
      </div>
      <div class="choices" role="group" [attr.aria-label]="t()('day.absence.mode')">
        @for (mode of modes; track mode) {
          <p-chip [value]="t()('day.absence.mode.' + mode)" [selected]="draft().mode === mode" (chosen)="setMode(mode)" />
        }
      </div>
      <div class="row">
        <p-field #dateField [label]="t()(draft().mode === 'range' ? 'day.absence.from' : 'day.absence.date')" [mono]="true"
                 placeholder="2026-05-04" [value]="draft().date" (valueChange)="set('date', $event)" (submitted)="submit()" />
        @if (draft().mode === 'range') {
          <p-field [label]="t()('day.absence.to')" [mono]="true" placeholder="2026-05-08" [value]="draft().to"
                   (valueChange)="set('to', $event)" (submitted)="submit()" />
        }
        @if (draft().mode === 'half') {
          <p-field [label]="t()('day.absence.duration')" [mono]="true" [placeholder]="t()('day.absence.durationPlaceholder')"
                   [value]="draft().duration" (valueChange)="set('duration', $event)" (submitted)="submit()" />
        }
      </div>
      @if (storeError()) {
        <p class="preview error" role="alert">{{ storeError() }}</p>
      } @else {
        <p class="preview" [class.refused]="!check().ok" aria-live="polite">{{ preview() }}</p>
      }
      <div class="actions">
        <p-button variant="ghost" [compact]="true" (pressed)="cancel()">{{ t()('day.cancel') }}</p-button>
        <p-button variant="primary" [compact]="true" [disabled]="!check().ok || day.busy() || sending.pending()" (pressed)="submit()">
          {{ t()('day.absence.submit') }}
        </p-button>
      </div>
    </section>
  `,
  styleUrl: './dialog.css',
})
export class AbsenceDialogComponent extends DayDialog {
  private readonly stopwatch = inject(StopwatchStore);

  protected readonly modes: AbsenceMode[] = ['day', 'half', 'range'];
  private readonly today = this.stopwatch.snapshot()?.today.date ?? '';
  protected readonly draft = signal<AbsenceDraft>({ kind: 'leave', mode: 'day', date: this.today, to: this.today, duration: '' });
  private readonly dateField = viewChild<FieldComponent>('dateField');
  protected readonly formName = 'absence-dialog';

  protected readonly check = computed(() => checkAbsenceDraft(this.draft()));
  protected readonly preview = computed(() => {
    const t = this.t();
    const fill = this.lang.fill;
    const result = this.check();
    if (!result.ok) return t(ABSENCE_REASON_KEYS[result.reason]);
    if (result.mode === 'range') return fill(t('day.absence.previewRange'), { from: result.from, to: result.to, count: result.days });
    if (result.mode === 'half') {
      return fill(t('day.absence.previewHalf'), { duration: formatLength((result.minutes ?? 0) * 60), date: result.from });
    }
    return fill(t('day.absence.previewDay'), { date: result.from });
  });

  constructor() {
    super();
    afterNextRender(() => this.dateField()?.focus());
  }

  protected values(): AbsenceDraft {
    return this.draft();
  }

  protected set<K extends keyof AbsenceDraft>(field: K, value: AbsenceDraft[K]): void {
    this.draft.update((d) => ({ ...d, [field]: value }));
    this.edited();
  }

  protected setMode(mode: AbsenceMode): void {
    this.set('mode', mode);
  }

  protected submit(): Promise<void> {
    return this.sending.send(async () => {
      const result = this.check();
      if (!result.ok || this.day.busy()) return;
      const done = result.mode === 'range'
        ? await this.day.setAbsenceRange(result.from, result.to, result.kind, this.sender())
        : await this.day.setAbsence(result.from, result.kind, result.minutes, this.sender());
      if (done) this.closed.emit();
    });
  }
}
