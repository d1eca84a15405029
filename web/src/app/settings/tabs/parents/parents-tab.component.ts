import { afterNextRender, ChangeDetectionStrategy, Component, computed, ElementRef, inject, Injector, signal, viewChild } from '@angular/core';
import { ButtonComponent, FieldComponent, PopDirective, refocusIfLost, SegmentedComponent, sendOnce } from '../../../../ui';
import type { ParentDetails, SubtaskDetails } from '../../../bridge/wire';
import { parentColor } from '../../../format';
import { LanguageService } from '../../../i18n';
import { projectColourVar } from '../../../popover/project-dot';
import { StopwatchStore } from '../../../stores/stopwatch-store';
import { formOfView, type Sender } from '../../../stores/refusal-slot';
import { CatalogStore } from '../../stores';
import {
  checkName, checkTaskId, nameErrorKey, parentMeta, SubtaskForm, subtaskChanges, subtaskMeta, taskIdErrorKey,
} from '../shared/catalog-format';
import { CatalogRefusalComponent, refusalPlaces } from '../shared/catalog-refusal.component';
import { ColourChoiceComponent } from '../shared/colour-choice.component';
import { takeEscapeFirst } from '../../day/escape';
import { TAB_STYLES } from '../shared/tab-styles';

/** The tab in the catalog store's refusals: the Projects tab shares the store, not them. */
const VIEW = 'tasks';

interface ParentForm {
  id: string;
  label: string;
  color: number | null;
}

@Component({
  selector: 'app-tasks-tab',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [ButtonComponent, CatalogRefusalComponent, ColourChoiceComponent, FieldComponent, PopDirective, SegmentedComponent],
  template: `
    @if (refusals.top(); as error) { <app-catalog-refusal [error]="error" (retry)="store.retry()" /> }
    <p class="muted" [pPop]="0">{{ t()('tasks.lead') }}</p>

    @if (!parents().length) { <p class="muted">{{ t()('tasks.noParents') }}</p> }
    @for (section of sections(); track section.key) {
      <section class="card" [pPop]="1" [attr.aria-label]="t()(section.key)">
        <span class="title">{{ t()(section.key) }}</span>
        @for (parent of section.parents; track parent.monday_id) {
          <div class="item">
            <div class="row">
              <span class="swatch" [style.background]="parentColour(parent)"></span>
              <button type="button" class="link grow ellipsis" [attr.data-opens]="'parent-' + parent.monday_id" [class.unnamed]="!parent.label"
                      [attr.title]="lang.fill(t()('tasks.editParent'), { name: parent.label || parent.monday_id })" (click)="openParent(parent)">
                {{ parent.label || t()('tasks.noLabel') }}
              </button>
              <p-button variant="ghost" size="sm" [disabled]="store.busy()" (pressed)="pin(parent)">{{ t()(parent.pinned ? 'tasks.unpin' : 'tasks.pin') }}</p-button>
              <p-button variant="ghost" size="sm" [disabled]="store.busy()" (pressed)="archive(parent)">{{ t()('tasks.archive') }}</p-button>
            </div>
            <span class="muted mono meta">{{ meta(parent) }}</span>
            @if (refusals.at('parent-row-' + parent.monday_id); as error) { <app-catalog-refusal [error]="error" (retry)="store.retry()" /> }
            @if (editingParent()?.id === parent.monday_id) {
              <div class="form">
                <p-field #firstField [label]="t()('tasks.label')" [placeholder]="t()('tasks.labelPlaceholder')" [maxlength]="120" [value]="editingParent()!.label"
                         [error]="labelError()" (valueChange)="patchParent({ label: $event })" (submitted)="saveParent()" />
                <app-colour-choice [value]="editingParent()!.color" noneLabel="tasks.color.autoShort" noneTitle="tasks.color.auto"
                                   (chosen)="patchParent({ color: $event })" />
                <div class="actions end">
                  <p-button variant="secondary" size="sm" (pressed)="closeForms()">{{ t()('day.cancel') }}</p-button>
                  <p-button variant="primary" size="sm" [disabled]="!!labelError() || store.busy() || sending.pending()" (pressed)="saveParent()">{{ t()('day.save') }}</p-button>
                </div>
                @if (refusals.at('parent-' + parent.monday_id); as error) { <app-catalog-refusal [error]="error" (retry)="saveParent()" /> }
              </div>
            }
          </div>
        }
      </section>
    }

    @if (addingParent(); as form) {
      <section class="card" [attr.aria-label]="t()('tasks.addParent')">
        <p-field #firstField [label]="t()('start.parent.id')" [mono]="true" [value]="form.id" [error]="tried() ? newIdError() : null"
                 (valueChange)="setNewParent({ id: $event, label: form.label })" (submitted)="addParent()" />
        <p-field [label]="t()('tasks.labelOptional')" [maxlength]="120" [value]="form.label" [error]="tried() ? newLabelError() : null"
                 (valueChange)="setNewParent({ id: form.id, label: $event })" (submitted)="addParent()" />
        <div class="actions end">
          <p-button variant="secondary" size="sm" (pressed)="closeForms()">{{ t()('day.cancel') }}</p-button>
          <p-button variant="primary" size="sm" [disabled]="store.busy() || sending.pending()" (pressed)="addParent()">{{ t()('tasks.add') }}</p-button>
        </div>
        @if (refusals.at('add-parent'); as error) { <app-catalog-refusal [error]="error" (retry)="addParent()" /> }
      </section>
    } @else {
      <button type="button" class="dashed" data-opens="add-parent" [disabled]="store.busy()" (click)="openAddParent()">+ {{ t()('tasks.addParent') }}</button>
    }

    <section class="card" [pPop]="2">
      <span class="title">{{ t()('tasks.subtasks') }}</span>
      <span class="muted">{{ t()('tasks.subtasksLead') }}</span>
      <span class="label" id="tasks-main">{{ t()('tasks.main') }}</span>
      <p-segmented [options]="mainChoices()" [value]="catalog()?.main ?? null" labelledby="tasks-main" [disabled]="store.busy()"
                   (chosen)="store.setMainSubtask($event, placeSender('main'))" />
      <span class="muted">{{ t()('tasks.mainHint') }}</span>
      @if (refusals.at('main'); as error) { <app-catalog-refusal [error]="error" (retry)="store.retry()" /> }

      @for (section of subtaskSections(); track section.key) {
        <span class="label">{{ t()(section.key) }}</span>
        @for (subtask of section.items; track subtask.id) {
          <div class="item">
            <div class="row">
              <span class="grow ellipsis">{{ subtask.name }}</span>
              <p-button variant="ghost" size="sm" [attr.data-opens]="'subtask-' + subtask.id" [disabled]="store.busy()" (pressed)="openSubtask(subtask)">{{ t()('tasks.rename') }}</p-button>
              @if (section.own) {
                <p-button variant="ghost" size="sm" [disabled]="store.busy()" (pressed)="askForget(subtask)">{{ t()('tasks.forget') }}</p-button>
              } @else {
                <p-button variant="ghost" size="sm" [disabled]="store.busy() || subtask.name === catalog()?.main" (pressed)="retire(subtask)">{{ t()('tasks.retire') }}</p-button>
              }
            </div>
            <span class="muted mono meta">{{ subMeta(subtask) }}</span>
            @if (refusals.at('subtask-row-' + subtask.id); as error) { <app-catalog-refusal [error]="error" (retry)="store.retry()" /> }
            @if (forgetting() === subtask.id) {
              <div class="row ask" role="group">
                <span class="grow">{{ lang.fill(t()('tasks.forgetAsk'), { name: subtask.name }) }}</span>
                <p-button variant="danger" size="sm" [disabled]="store.busy() || sending.pending()" (pressed)="forget(subtask)">{{ t()('tasks.forget') }}</p-button>
                <p-button variant="secondary" size="sm" (pressed)="closeForms()">{{ t()('day.cancel') }}</p-button>
              </div>
              @if (refusals.at('forget-' + subtask.id); as error) { <app-catalog-refusal [error]="error" (retry)="forget(subtask)" /> }
            }
            @if (editingSubtask()?.id === subtask.id) {
              <div class="form">
                <p-field #firstField [label]="t()('tasks.name')" [maxlength]="120" [value]="editingSubtask()!.name" [error]="subNameError()"
                         (valueChange)="patchSubtask({ name: $event })" (submitted)="saveSubtask()" />
                @if (editingSubtask()!.own) {
                  <p-field [label]="t()('tasks.itemIdField')" [mono]="true" [hint]="t()('tasks.itemIdHint')" [value]="editingSubtask()!.item"
                           [error]="subItemError()" (valueChange)="patchSubtask({ item: $event })" (submitted)="saveSubtask()" />
                }
                <div class="actions end">
                  <p-button variant="secondary" size="sm" (pressed)="closeForms()">{{ t()('day.cancel') }}</p-button>
                  <p-button variant="primary" size="sm" [disabled]="!!subNameError() || !!subItemError() || store.busy() || sending.pending()" (pressed)="saveSubtask()">{{ t()('day.save') }}</p-button>
                </div>
                @if (refusals.at('subtask-' + subtask.id); as error) { <app-catalog-refusal [error]="error" (retry)="saveSubtask()" /> }
              </div>
            }
          </div>
        }
      }

      @if (addingBase() != null) {
        <div class="form">
          <p-field #firstField [label]="t()('tasks.newBase')" [placeholder]="t()('tasks.newBasePlaceholder')" [maxlength]="120" [value]="addingBase()!"
                   [error]="tried() ? baseError() : null" (valueChange)="setNewBase($event)" (submitted)="addBase()" />
          <div class="actions end">
            <p-button variant="secondary" size="sm" (pressed)="closeForms()">{{ t()('day.cancel') }}</p-button>
            <p-button variant="primary" size="sm" [disabled]="store.busy() || sending.pending()" (pressed)="addBase()">{{ t()('tasks.add') }}</p-button>
          </div>
          @if (refusals.at('add-base'); as error) { <app-catalog-refusal [error]="error" (retry)="addBase()" /> }
        </div>
      } @else {
        <button type="button" class="dashed" data-opens="add-base" [disabled]="store.busy()" (click)="openAddBase()">+ {{ t()('tasks.addBase') }}</button>
      }
    </section>
  `,
  styles: [
    TAB_STYLES,
    `
    p { margin: 0; }
    .item { display: flex; flex-direction: column; gap: 2px; padding: var(--space-2xs) 0; border-top: 1px solid var(--color-border-subtle); }
    .meta { padding-left: 18px; font-size: var(--font-size-2xs); }
    .link { background: none; border: 0; padding: 0; color: inherit; font: inherit; font-weight: 600; text-align: left; cursor: pointer; }
    .link.unnamed { font-style: italic; color: var(--color-text-muted); font-weight: 500; }
    .form { display: flex; flex-direction: column; gap: var(--space-xs); padding: var(--space-xs) 0; }
    .label { font-size: var(--font-size-xs); color: var(--color-text-secondary); font-weight: 600; margin-top: var(--space-xs); }
    .end { justify-content: flex-end; }
    .ask { font-size: var(--font-size-sm); }
  `,
  ],
})
export class ParentsTabComponent {
  protected readonly store = inject(CatalogStore);
  protected readonly lang = inject(LanguageService);
  protected readonly t = this.lang.t;
  private readonly stopwatch = inject(StopwatchStore);
  private readonly host = inject<ElementRef<HTMLElement>>(ElementRef);
  private readonly injector = inject(Injector);
  /** The open form's first field: at most one form is open. */
  private readonly firstField = viewChild<FieldComponent>('firstField');
  /** The forms and the question write one at a time, as the store does: a press before the answer shows sends nothing. */
  protected readonly sending = sendOnce();

  /**
   * This tab's refusals, never the Projects tab's, each beside what was refused: the open form or
   * question, the row of a parent or a subtask, the main subtask's choice.
   */
  protected readonly refusals = refusalPlaces(this.store, VIEW, () => {
    const places = [
      'main',
      ...this.parents().map((p) => `parent-row-${p.monday_id}`),
      ...[...(this.catalog()?.base ?? []), ...(this.catalog()?.own ?? [])].map((s) => `subtask-row-${s.id}`),
    ];
    const drawn = new Set(places.map((place) => formOfView(VIEW, place)));
    const open = this.openForm();
    if (open) drawn.add(open.form);
    return drawn;
  });
  protected readonly editingParent = signal<ParentForm | null>(null);
  protected readonly addingParent = signal<{ id: string; label: string } | null>(null);
  protected readonly editingSubtask = signal<SubtaskForm | null>(null);
  protected readonly addingBase = signal<string | null>(null);
  protected readonly forgetting = signal<number | null>(null);
  protected readonly tried = signal(false);

  protected readonly catalog = this.store.catalog;
  protected readonly parents = computed(() => this.catalog()?.parents ?? []);
  protected readonly sections = computed(() =>
    [
      { key: 'tasks.pinned', parents: this.parents().filter((p) => p.pinned) },
      { key: 'tasks.recent', parents: this.parents().filter((p) => !p.pinned) },
    ].filter((s) => s.parents.length > 0),
  );
  protected readonly subtaskSections = computed(() =>
    [
      { key: 'tasks.base', own: false, items: this.catalog()?.base ?? [] },
      { key: 'tasks.own', own: true, items: this.catalog()?.own ?? [] },
    ].filter((s) => s.items.length > 0),
  );
  protected readonly mainChoices = computed(() => (this.catalog()?.base ?? []).map((s) => ({ value: s.name, label: s.name })));
  private readonly now = computed(() => this.stopwatch.snapshot()?.server_time ?? Math.floor(Date.now() / 1000));

  protected readonly labelError = computed(() => this.keyText(nameErrorKey(this.editingParent()?.label ?? '', true)));
  protected readonly newIdError = computed(() => this.keyText(taskIdErrorKey(this.addingParent()?.id ?? '', false)));
  protected readonly newLabelError = computed(() => this.keyText(nameErrorKey(this.addingParent()?.label ?? '', true)));
  protected readonly subNameError = computed(() => this.keyText(nameErrorKey(this.editingSubtask()?.name ?? '', false)));
  protected readonly subItemError = computed(() => {
    const form = this.editingSubtask();
    return form?.own ? this.keyText(taskIdErrorKey(form.item, true)) : null;
  });
  protected readonly baseError = computed(() => this.keyText(nameErrorKey(this.addingBase() ?? '', false)));

  constructor() {
    takeEscapeFirst(() => {
      const open = this.editingParent() || this.addingParent() || this.editingSubtask() || this.addingBase() != null || this.forgetting() != null;
      if (!open) return false;
      this.closeForms();
      return true;
    });
  }

  /** Closes the open form or question (cancelled, or saved); the focus goes back to what opened it. */
  protected closeForms(): void {
    const opener = this.opener();
    this.clearForms();
    if (opener == null) return;
    const host = this.host.nativeElement;
    refocusIfLost(this.injector, () => {
      const el = host.querySelector(`[data-opens="${CSS.escape(opener)}"]`);
      return el?.matches('p-button') ? el.querySelector('button') : el;
    });
  }

  /** What opened the open form (its `data-opens` value), where the focus goes back when it closes. */
  private opener(): string | null {
    const parent = this.editingParent();
    if (parent) return `parent-${parent.id}`;
    if (this.addingParent()) return 'add-parent';
    const subtask = this.editingSubtask();
    if (subtask) return `subtask-${subtask.id}`;
    return this.addingBase() != null ? 'add-base' : null;
  }

  /** The open form's name in the catalog store's refusals, and its values as they stand. */
  private openForm(): { form: string; values: object } | null {
    const forgetting = this.forgetting();
    if (forgetting != null) return { form: formOfView(VIEW, `forget-${forgetting}`), values: {} };
    const form = this.opener();
    if (form == null) return null;
    return { form: formOfView(VIEW, form), values: this.editingParent() ?? this.addingParent() ?? this.editingSubtask() ?? { name: this.addingBase() } };
  }

  /** A value of the open form changed: a refusal that judged the old one goes. */
  private edited(): void {
    const open = this.openForm();
    if (open) this.store.formEdited(open.form, open.values);
  }

  /** Closes the open form or question, and its refusal with it. */
  private clearForms(): void {
    const open = this.openForm();
    if (open) this.store.dropRefusal(open.form);
    this.editingParent.set(null);
    this.addingParent.set(null);
    this.editingSubtask.set(null);
    this.addingBase.set(null);
    this.forgetting.set(null);
    this.tried.set(false);
  }

  protected openParent(parent: ParentDetails): void {
    this.clearForms();
    this.editingParent.set({ id: parent.monday_id, label: parent.label ?? '', color: parent.color });
    this.opened();
  }

  protected patchParent(change: Partial<ParentForm>): void {
    this.editingParent.update((f) => (f ? { ...f, ...change } : f));
    this.edited();
  }

  protected saveParent(): Promise<void> {
    return this.sending.send(async () => {
      const form = this.editingParent();
      if (!form || this.labelError() || this.store.busy()) return;
      const label = form.label.trim();
      const request = { label: label === '' ? null : label, color: form.color };
      if (await this.store.editParent(form.id, request, this.sender())) this.closeForms();
    });
  }

  protected pin(parent: ParentDetails): void {
    this.closeForms();
    void this.store.pinParent(parent.monday_id, !parent.pinned, this.placeSender(`parent-row-${parent.monday_id}`));
  }

  protected archive(parent: ParentDetails): void {
    this.closeForms();
    void this.store.archiveParent(parent.monday_id, this.placeSender(`parent-row-${parent.monday_id}`));
  }

  protected openAddParent(): void {
    this.clearForms();
    this.addingParent.set({ id: '', label: '' });
    this.opened();
  }

  protected setNewParent(form: { id: string; label: string }): void {
    this.addingParent.set(form);
    this.edited();
  }

  protected setNewBase(name: string): void {
    this.addingBase.set(name);
    this.edited();
  }

  protected addParent(): Promise<void> {
    return this.sending.send(async () => {
      const form = this.addingParent();
      if (!form || this.store.busy()) return;
      this.tried.set(true);
      const id = checkTaskId(form.id);
      if (!id.ok || this.newLabelError()) return;
      const label = form.label.trim();
      if (await this.store.addParent(id.id, label === '' ? null : label, this.sender())) this.closeForms();
    });
  }

  protected openSubtask(subtask: SubtaskDetails): void {
    this.clearForms();
    const item = subtask.monday_item_id ?? '';
    this.editingSubtask.set({ id: subtask.id, own: subtask.parent_monday_id != null, name: subtask.name, item, startName: subtask.name, startItem: item });
    this.opened();
  }

  protected patchSubtask(change: Partial<SubtaskForm>): void {
    this.editingSubtask.update((f) => (f ? { ...f, ...change } : f));
    this.edited();
  }

  protected saveSubtask(): Promise<void> {
    return this.sending.send(async () => {
      const form = this.editingSubtask();
      if (!form || this.subNameError() || this.subItemError() || this.store.busy()) return;
      const changes = subtaskChanges(form);
      if (changes == null) {
        this.closeForms();
        return;
      }
      if (await this.store.editSubtask(form.id, changes, this.sender())) this.closeForms();
    });
  }

  protected retire(subtask: SubtaskDetails): void {
    this.closeForms();
    void this.store.removeSubtask(subtask.id, this.placeSender(`subtask-row-${subtask.id}`));
  }

  protected askForget(subtask: SubtaskDetails): void {
    this.closeForms();
    this.forgetting.set(subtask.id);
  }

  protected forget(subtask: SubtaskDetails): Promise<void> {
    return this.sending.send(async () => {
      if (await this.store.removeSubtask(subtask.id, this.sender())) this.forgetting.set(null);
    });
  }

  protected openAddBase(): void {
    this.clearForms();
    this.addingBase.set('');
    this.opened();
  }

  /** A row or the main subtask's choice as the sender of its write: its refusal shows there. */
  protected placeSender(place: string): Sender {
    return { form: formOfView(VIEW, place) };
  }

  /** The open form as the sender of its write. */
  private sender(): Sender | undefined {
    const open = this.openForm();
    return open ? { form: open.form, values: open.values } : undefined;
  }

  /** A form just opened: the caret goes to its first field, so that typing fills it at once. */
  private opened(): void {
    afterNextRender(() => this.firstField()?.focus(), { injector: this.injector });
  }

  protected addBase(): Promise<void> {
    return this.sending.send(async () => {
      const text = this.addingBase();
      if (text == null || this.store.busy()) return;
      this.tried.set(true);
      const name = checkName(text);
      if (!name.ok) return;
      if (await this.store.addBaseSubtask(name.name, this.sender())) this.closeForms();
    });
  }

  protected parentColour(parent: ParentDetails): string {
    return projectColourVar(parentColor(parent.monday_id, parent.color));
  }

  protected meta(parent: ParentDetails): string {
    return parentMeta(parent, this.now(), this.t());
  }

  protected subMeta(subtask: SubtaskDetails): string {
    return subtaskMeta(subtask, this.t());
  }

  private keyText(key: string | null): string | null {
    return key ? this.t()(key) : null;
  }
}
