import { NgTemplateOutlet } from '@angular/common';
import {
  afterNextRender, ChangeDetectionStrategy, Component, computed, DestroyRef, effect, ElementRef, inject, Injector, signal, untracked,
} from '@angular/core';
import {
  AlertComponent, ButtonComponent, ChipComponent, FieldComponent, IconComponent, PopDirective, refocusOnChange, RollComponent,
  ScrollFadeDirective, SectionTitleComponent, focusControl, sendOnce,
} from '../../../ui';
import { isStaleCode, type Explain } from '../../bridge/bridge-error';
import { PendroApi } from '../../bridge/pendro-api';
import type { Lot, PauseSpan, SubtaskChoices } from '../../bridge/wire';
import { choiceNames, COLOR_COUNT, formatHm, formatTimeOfDay, lotColor, lotTitle } from '../../format';
import { errorText, LanguageService } from '../../i18n';
import { projectColourVar } from '../../popover/project-dot';
import { StopwatchStore } from '../../stores/stopwatch-store';
import { DayStore, SettingsStore } from '../stores';
import { lastStepDone, pauseAddRefusal, pauseMoveRefusal } from '../stores/day-refusal';
import { breakdownGroups, coloured } from './breakdown';
import { AbsenceDialogComponent } from './absence-dialog.component';
import { DaySummaryComponent } from './day-summary.component';
import { DayTimelineComponent } from './day-timeline.component';
import {
  chosenColors, dayOverview, DayRow, dayRows, formatGoal, goalText, liveKey, LotGroup, lotGroups, offBanner, spanText, slotsText,
} from './day-format';
import { EntryDialogComponent } from './entry-dialog.component';
import {
  checkBreakSpan, checkEditSpan, editRefusal, EditForm, editRequestOf, entryJudges, FieldRefusal, FormField, spanRefusal,
} from './entry-rules';
import { takeEscapeFirst } from './escape';
import { WorkBreakdownComponent } from './work-breakdown.component';

/** The add-break form, which shows its refusal itself; the dialogs show theirs too. */
const ADD_BREAK = 'add-break';
const OWN_LINE = new Set([ADD_BREAK, 'entry-dialog', 'absence-dialog']);

/** An entry's row: its edit form and its delete question. */
function rowForm(id: number): string {
  return `entry-${id}`;
}

/** A break's row: its edit form and its delete question. */
function breakForm(before: number): string {
  return `break-${before}`;
}

const EDIT_JUDGES = entryJudges(['start', 'end'], ['name', 'taskId', 'subtask']);

interface PauseForm {
  before: number;
  after: number;
  start: string;
  end: string;
}

/** Command+Z (Control stands in for Command) without Shift, outside any text field. */
export function isUndoKey(e: KeyboardEvent): boolean {
  if (e.key.toLowerCase() !== 'z' || !(e.metaKey || e.ctrlKey) || e.shiftKey || e.altKey) return false;
  const target = e.target as HTMLElement | null;
  if (!target || typeof target.closest !== 'function') return true;
  return !target.closest('input, textarea, select, [contenteditable=""], [contenteditable="true"]');
}

/** Today: the goal, the timeline, what was done, the entries and breaks, and the way to closing the day. */
@Component({
  selector: 'app-day-tab',
  changeDetection: ChangeDetectionStrategy.OnPush,
  host: { class: 'scroll-y' },
  imports: [
    AbsenceDialogComponent, AlertComponent, ButtonComponent, ChipComponent, DaySummaryComponent, DayTimelineComponent,
    EntryDialogComponent, FieldComponent, NgTemplateOutlet, IconComponent, PopDirective, RollComponent, ScrollFadeDirective, SectionTitleComponent,
    WorkBreakdownComponent,
  ],
  templateUrl: './day-tab.component.html',
  styleUrl: './day-tab.component.css',
})
export class DayTabComponent {
  protected readonly lang = inject(LanguageService);
  protected readonly t = this.lang.t;
  protected readonly day = inject(DayStore);
  protected readonly stopwatch = inject(StopwatchStore);
  private readonly settings = inject(SettingsStore);
  private readonly api = inject(PendroApi);
  private readonly host = inject<ElementRef<HTMLElement>>(ElementRef);
  private readonly injector = inject(Injector);

  protected readonly today = computed(() => this.stopwatch.snapshot()?.today ?? null);
  protected readonly date = computed(() => this.today()?.date ?? '');
  protected readonly rows = computed(() => dayRows(this.today()?.entries ?? []));
  protected readonly groups = computed(() => lotGroups(this.rows()));
  protected readonly pauseSpans = computed<PauseSpan[]>(() => this.today()?.pause_spans ?? []);
  protected readonly plannedPauses = computed(() => this.today()?.planned_pauses ?? []);
  protected readonly report = computed(() => {
    const report = this.day.report();
    return report && report.date === this.date() ? report : null;
  });
  protected readonly overview = computed(() => {
    const report = this.report();
    return report ? dayOverview(report) : null;
  });
  protected readonly dayOpen = computed(() => (this.today()?.status ?? 'open') === 'open');
  protected readonly goal = computed(() => {
    const o = this.overview();
    return o ? goalText(o.left, this.dayOpen(), this.t()) : '';
  });
  protected readonly work = computed(() => {
    const report = this.report();
    if (!report) return [];
    const groups = breakdownGroups(report).filter((g) => g.seconds > 0);
    return coloured(groups, chosenColors(this.today()?.entries ?? []));
  });
  protected readonly banner = computed(() => offBanner(this.report(), this.day.absence(), this.t()));
  protected readonly autoCloseHint = computed(() => this.today()?.status === 'open' && this.settings.snapshot()?.auto_close_days !== false);
  /**
   * The tab's own refusals: the day store's, but for the forms that show theirs, else a relaunch's;
   * never one the popover or the running-lot band above were given.
   */
  private readonly alertError = computed(() => {
    const held = this.day.refusal();
    if (held && (held.form === null || !OWN_LINE.has(held.form)) && held.error !== this.day.wayOut()?.error) return held.error;
    return this.stopwatch.refusalFor('day');
  });
  /**
   * An undo's refusal with steps to take by hand, in an alert of its own: it stays while they are
   * taken (forms opened, the first step written), and shows in the entry dialog too.
   */
  protected readonly wayOutMessage = computed(() => {
    const wayOut = this.day.wayOut();
    return wayOut ? errorText(wayOut.error, this.t()) : null;
  });
  protected readonly errorMessage = computed(() => {
    const error = this.alertError();
    return error ? errorText(error, this.t()) : null;
  });
  /** The add-break form's refusal, while the form and the planned breaks it was judged with stand. */
  protected readonly addPauseRefusal = computed(() => {
    const form = this.addingPause();
    if (!form || this.newPauseError()) return null;
    const error = this.day.refusalOf(ADD_BREAK, this.addBreakValues(form));
    return error ? errorText(error, this.t()) : null;
  });
  protected readonly activeLotId = computed(() => {
    const status = this.stopwatch.snapshot()?.status;
    return status && status.state !== 'idle' ? status.lot.id : null;
  });

  // Edit state
  protected readonly editing = signal<{ id: number; form: EditForm } | null>(null);
  protected readonly removing = signal<number | null>(null);
  protected readonly adding = signal(false);
  protected readonly markingOff = signal(false);
  protected readonly pausing = signal<PauseForm | null>(null);
  protected readonly addingPause = signal<{ start: string; end: string } | null>(null);
  protected readonly removingPause = signal<number | null>(null);
  protected readonly hovered = signal<number | null>(null);
  protected readonly expanded = signal<ReadonlySet<number>>(new Set());
  private readonly choices = signal<SubtaskChoices | null>(null);
  /** The tab's forms and questions write one at a time, as the day store does: a press before the answer shows sends nothing. */
  protected readonly sending = sendOnce();

  protected readonly colors = Array.from({ length: COLOR_COUNT }, (_, i) => i);
  protected readonly hm = formatHm;
  protected readonly time = formatTimeOfDay;
  protected readonly title = lotTitle;
  protected readonly colour = projectColourVar;
  protected readonly formatGoal = formatGoal;

  protected readonly editChips = computed(() => {
    const choices = this.choices() ?? this.stopwatch.snapshot()?.choices ?? null;
    return choices ? choiceNames(choices).filter((name) => name !== '') : [];
  });
  protected readonly editError = computed(() => {
    const edit = this.editing();
    if (!edit) return null;
    const row = this.rows().find((r) => r.id === edit.id);
    return row ? editRefusal(edit.form, row, this.date()) : null;
  });
  protected readonly pauseError = computed(() => {
    const form = this.pausing();
    if (!form) return null;
    const span = checkBreakSpan(form.start, form.end, this.date());
    return span.ok ? null : spanRefusal(span.reason);
  });
  protected readonly newPauseError = computed(() => {
    const form = this.addingPause();
    if (!form || (form.start === '' && form.end === '')) return null;
    const span = checkBreakSpan(form.start, form.end, this.date());
    return span.ok ? null : spanRefusal(span.reason);
  });
  /** A refusal's text under its own field only: the other fields stay valid. */
  protected errorAt(refusal: FieldRefusal | null, field: FormField): string | null {
    return refusal?.field === field ? this.t()(refusal.key) : null;
  }

  private readonly live = computed(() => {
    const today = this.today();
    if (!today) return '';
    const running = this.stopwatch.snapshot()?.status.state === 'running' ? this.stopwatch.nowMinute() : null;
    return liveKey(today.date, today.status, running, today.entries);
  });

  constructor() {
    // The day store's refusals are this tab's (its forms', questions' and dialogs'): they go when
    // it is left, and one answered after it was left goes when it shows again, with no form open.
    this.day.dismissError();
    this.day.dismissWayOut();
    this.stopwatch.placeGone('day');
    inject(DestroyRef).onDestroy(() => {
      this.day.dismissError();
      this.day.dismissWayOut();
      this.stopwatch.placeGone('day');
    });

    // The way out of a refused undo goes once today holds the entry its last step writes.
    effect(() => {
      const wayOut = this.day.wayOut();
      if (wayOut && lastStepDone(wayOut.last, this.today()?.entries ?? [])) untracked(() => this.day.wayOutDone());
    });

    // However the tab is reached (from another tab, hours later, past midnight), it reads today
    // afresh: the store's report may date from an earlier showing of the settings.
    void this.day.load();

    let seen: string | null = null;
    effect(() => {
      const key = this.live();
      const changed = seen !== null && key !== seen;
      seen = key;
      if (changed && untracked(() => this.day.pane()) === 'list') untracked(() => void this.day.load());
    });

    const undoKey = (e: KeyboardEvent) => {
      if (e.isComposing || !isUndoKey(e) || this.day.pane() !== 'list') return;
      e.preventDefault();
      this.undo();
    };
    globalThis.addEventListener?.('keydown', undoKey, true);
    inject(DestroyRef).onDestroy(() => globalThis.removeEventListener?.('keydown', undoKey, true));

    // A pane that replaces the other takes the focus on its first control: the closing pane on its
    // way back, the list on the link that leads to the closing pane again.
    refocusOnChange(() => this.day.pane(), (pane, before) =>
      before === undefined ? null : this.host.nativeElement.querySelector(pane === 'summary' ? 'app-day-summary .back' : '.footer .link'),
    );
    // Undo's button goes with the last change undone: the focus goes to "Mark leave", beside it.
    refocusOnChange(() => this.day.undoKind() != null, (undoable, before) =>
      undoable || !before ? null : this.host.nativeElement.querySelector('.pair p-button button'),
    );

    takeEscapeFirst(() => {
      if (this.addingPause() !== null) {
        this.closeAddPause();
        return true;
      }
      if (this.adding() || this.markingOff()) {
        this.day.dismissError();
        this.adding.set(false);
        this.markingOff.set(false);
        return true;
      }
      if (this.editing() !== null || this.removing() !== null) {
        this.closeRow();
        return true;
      }
      if (this.pausing() !== null || this.removingPause() !== null) {
        this.closePause();
        return true;
      }
      return false;
    });
  }

  // Rows

  protected metaOf(row: DayRow): string {
    return [row.lot.parent_monday_id ?? '', row.lot.subtask ?? '', spanText(row.start, row.end)].filter((p) => p !== '').join(' · ');
  }

  protected groupMeta(group: LotGroup): string {
    return [group.lot.parent_monday_id ?? '', group.lot.subtask ?? '', slotsText(group.pieces, this.t())].filter((p) => p !== '').join(' · ');
  }

  protected swatchOf(lot: Lot): string {
    return projectColourVar(lot.parent_monday_id ? lotColor(lot) : null);
  }

  protected fillLot(key: string, lot: Lot): string {
    return this.lang.fill(this.t()(key), { lot: lotTitle(lot) });
  }

  protected canRelaunch(lot: Lot): boolean {
    return lot.id !== this.activeLotId();
  }

  protected relaunch(lot: Lot): void {
    void this.stopwatch.launchRecent(lot, 'day');
  }

  /** A database that was busy is retried: what it refused is asked again. */
  protected readonly alertRetried = computed(() => isStaleCode(this.alertError()?.code));

  protected answerAlert(): void {
    if (!this.alertRetried()) this.dismissAlert();
    else if (this.alertError() === this.day.error()) void this.day.retry();
    else void this.stopwatch.reload();
  }

  /** Dismiss removes what the alert shows, and the relaunch's refusal that would show next. */
  private dismissAlert(): void {
    const held = this.day.refusal();
    if (held && (held.form === null || !OWN_LINE.has(held.form))) this.day.dismissError();
    this.stopwatch.dismissRefusal('day');
  }

  protected toggle(lotId: number): void {
    this.expanded.update((set) => {
      const next = new Set(set);
      if (next.has(lotId)) next.delete(lotId);
      else next.add(lotId);
      return next;
    });
  }

  protected startEdit(row: DayRow): void {
    this.dropRowRefusals(row.id);
    this.removing.set(null);
    this.focusSoon(() => this.rowForm()?.querySelector('input'));
    const lot = row.lot;
    this.editing.set({
      id: row.id,
      form: {
        start: formatTimeOfDay(row.start),
        end: row.end == null ? '' : formatTimeOfDay(row.end),
        note: row.note ?? '',
        name: (lot.parent_monday_id ? lot.parent_label : lot.name) ?? '',
        taskId: lot.parent_monday_id ?? '',
        subtask: lot.subtask ?? '',
        color: lot.parent_color,
      },
    });
    this.choices.set(null);
    const id = row.id;
    this.api.subtaskChoices(lot.parent_monday_id).then(
      (choices) => {
        if (this.editing()?.id === id) this.choices.set(choices);
      },
      () => undefined,
    );
  }

  protected setEdit<K extends keyof EditForm>(field: K, value: EditForm[K]): void {
    this.editing.update((edit) => (edit ? { ...edit, form: { ...edit.form, [field]: value } } : edit));
    const edit = this.editing();
    if (edit) this.day.formEdited(rowForm(edit.id), edit.form);
  }

  protected saveEdit(row: DayRow): Promise<void> {
    return this.sending.send(async () => {
      const edit = this.editing();
      if (!edit || this.editError() || this.day.busy()) return;
      const span = checkEditSpan(edit.form, row, this.date());
      if (!span.ok) return;
      const { changes, parent } = editRequestOf(row, edit.form, span.from, span.to);
      if (Object.keys(changes).length === 0 && !parent) {
        this.closeRow();
        return;
      }
      const sender = { form: rowForm(row.id), values: edit.form, judges: EDIT_JUDGES };
      if (await this.day.edit(row.id, changes, parent, sender)) this.closeRow();
    });
  }

  protected askRemove(id: number): void {
    this.dropRowRefusals(id);
    this.editing.set(null);
    this.removing.set(id);
    this.focusSoon(() => this.rowOf(`entry-${id}`)?.querySelector('.cancel button'));
  }

  protected confirmRemove(id: number): Promise<void> {
    return this.sending.send(async () => {
      const next = this.neighbourOf(`entry-${id}`);
      if (!(await this.day.remove(id, { form: rowForm(id) }))) return;
      this.removing.set(null);
      this.focusAfterRemoval(next);
    });
  }

  /** Closes the row's edit form and delete question; the focus goes back to the tool that opened them. */
  protected closeRow(): void {
    const id = this.editing()?.id ?? this.removing();
    const tool = this.editing() ? 'edit' : 'delete';
    this.editing.set(null);
    this.removing.set(null);
    if (id != null) this.day.dropRefusal(rowForm(id));
    if (id != null) this.focusSoon(() => this.rowOf(`entry-${id}`)?.querySelector(`.tool.${tool}`) ?? this.rowOf(`entry-${id}`));
  }

  /** A row's form opens: the refusal of the one it replaces goes, and so does its own earlier one. */
  private dropRowRefusals(id: number): void {
    const open = this.editing()?.id ?? this.removing();
    if (open != null) this.day.dropRefusal(rowForm(open));
    this.day.dropRefusal(rowForm(id));
  }

  protected rowKey(e: KeyboardEvent): void {
    if (e.key !== 'Escape' || (this.editing() === null && this.removing() === null)) return;
    e.preventDefault();
    e.stopPropagation();
    this.closeRow();
  }

  // Focus: where the next key belongs once a form or a question closes

  private rowOf(key: string): HTMLElement | null {
    return this.host.nativeElement.querySelector<HTMLElement>(`[data-key="${key}"]`);
  }

  private rowForm(): HTMLElement | null {
    return this.host.nativeElement.querySelector<HTMLElement>('.groups .form');
  }

  private addButton(): HTMLElement | null {
    return this.host.nativeElement.querySelector<HTMLElement>('.buttons p-button button');
  }

  /** The row of the same list (entries or breaks) shown after this one, else before it, to take the focus once it is gone. */
  private neighbourOf(key: string): HTMLElement | null {
    const row = this.rowOf(key);
    const rows = [...(row?.closest('.groups, .pauses')?.querySelectorAll<HTMLElement>('.row') ?? [])];
    const at = row ? rows.indexOf(row) : -1;
    return at < 0 ? null : (rows[at + 1] ?? rows[at - 1] ?? null);
  }

  /** Once a row is deleted: its neighbour (its first tool that works, else the row), else "Add a forgotten entry". */
  private focusAfterRemoval(next: HTMLElement | null): void {
    this.focusSoon(() => {
      const row = next?.isConnected ? next : null;
      return row?.querySelector('.tool:not(:disabled)') ?? row ?? this.addButton();
    });
  }

  private focusSoon(target: () => Element | null | undefined): void {
    // A tab left while its write was answered has no focus to give back.
    if (this.injector.get(DestroyRef).destroyed) return;
    afterNextRender(() => focusControl(target() as HTMLElement | null | undefined), { injector: this.injector });
  }

  // Breaks

  protected pauseSpanText(from: number, to: number): string {
    return spanText(from, to);
  }

  /**
   * Deleting a break deletes no entry: the entry before it is extended to where the next one
   * begins, so its lot takes the break's time, whatever the lot after it.
   */
  protected pauseDeleteAsk(span: PauseSpan): string {
    const before = this.today()?.entries.find((e) => e.id === span.before);
    return this.lang.fill(this.t()('day.pause.deleteAsk'), {
      lot: before ? lotTitle(before.lot) : '',
      time: formatTimeOfDay(span.to),
      duration: formatHm(span.to - span.from),
    });
  }

  protected startPause(span: PauseSpan): void {
    this.removingPause.set(null);
    this.day.dismissError();
    this.pausing.set({ before: span.before, after: span.after, start: formatTimeOfDay(span.from), end: formatTimeOfDay(span.to) });
    this.focusSoon(() => this.host.nativeElement.querySelector('.pause-form input'));
  }

  /** Closes the break's form and delete question; the focus goes back to the tool that opened them. */
  protected closePause(): void {
    const before = this.pausing()?.before ?? this.removingPause();
    const tool = this.pausing() ? 'edit' : 'delete';
    this.pausing.set(null);
    this.removingPause.set(null);
    if (before != null) this.day.dropRefusal(breakForm(before));
    if (before != null) this.focusSoon(() => this.rowOf(`pause-${before}`)?.querySelector(`.tool.${tool}`));
  }

  protected setPause(field: 'start' | 'end', value: string): void {
    this.pausing.update((form) => (form ? { ...form, [field]: value } : form));
    const form = this.pausing();
    if (form) this.day.formEdited(breakForm(form.before), { start: form.start, end: form.end });
  }

  protected savePause(): Promise<void> {
    return this.sending.send(async () => {
      const form = this.pausing();
      if (!form || this.pauseError() || this.day.busy()) return;
      const span = checkBreakSpan(form.start, form.end, this.date());
      if (!span.ok) return;
      const sender = { form: breakForm(form.before), values: { start: form.start, end: form.end } };
      if (await this.day.editPause(form.before, form.after, span.from, span.to, pauseMoveRefusal, sender)) this.closePause();
    });
  }

  /** From the row's tool or from the break's form alike, the question says where the break's time goes before anything is deleted. */
  protected askRemovePause(before: number): void {
    const open = this.pausing()?.before ?? this.removingPause();
    if (open != null) this.day.dropRefusal(breakForm(open));
    this.day.dropRefusal(breakForm(before));
    this.pausing.set(null);
    this.removingPause.set(before);
    this.focusSoon(() => this.rowOf(`pause-${before}`)?.querySelector('.cancel button'));
  }

  protected confirmRemovePause(span: PauseSpan): Promise<void> {
    return this.sending.send(async () => {
      const next = this.neighbourOf(`pause-${span.before}`);
      if (!(await this.day.deletePause(span.before, span.after, { form: breakForm(span.before) }))) return;
      this.removingPause.set(null);
      this.focusAfterRemoval(next);
    });
  }

  protected cancelPlanned(id: number): void {
    if (!this.day.busy()) void this.day.cancelPlannedPause(id);
  }

  protected openAddPause(): void {
    this.pausing.set(null);
    this.removingPause.set(null);
    this.day.dismissError();
    this.addingPause.set({ start: '', end: '' });
    this.focusSoon(() => this.host.nativeElement.querySelector('.pauses > .form:not(.pause-form) input'));
  }

  /** Closes the add-break form (cancelled, or the break added); the focus goes back to "Add a break". */
  protected closeAddPause(): void {
    this.addingPause.set(null);
    this.day.dropRefusal(ADD_BREAK);
    this.focusSoon(() => this.host.nativeElement.querySelector('.add-pause button'));
  }

  protected setNewPause(field: 'start' | 'end', value: string): void {
    this.addingPause.update((form) => (form ? { ...form, [field]: value } : form));
    const form = this.addingPause();
    if (form) this.day.formEdited(ADD_BREAK, this.addBreakValues(form));
  }

  /** What a new break is judged on: its times, and the planned breaks it may cross. */
  private addBreakValues(form: { start: string; end: string }) {
    return { start: form.start, end: form.end, planned: this.plannedPauses().map((p) => `${p.id} ${p.from} ${p.to}`).join(',') };
  }

  protected addPause(): Promise<void> {
    return this.sending.send(async () => {
      const form = this.addingPause();
      if (!form || form.start === '' || form.end === '' || this.newPauseError() || this.day.busy()) return;
      const span = checkBreakSpan(form.start, form.end, this.date());
      if (!span.ok) return;
      const explain: Explain = (error) => pauseAddRefusal(error, span.from, span.to);
      const sender = { form: ADD_BREAK, values: this.addBreakValues(form) };
      if (await this.day.addPause(span.from, span.to, explain, sender)) this.closeAddPause();
    });
  }

  protected pickPause(before: number): void {
    const span = this.pauseSpans().find((s) => s.before === before);
    if (!span) return;
    this.addingPause.set(null);
    this.startPause(span);
    setTimeout(() => {
      globalThis.document?.querySelector('.pause-form')?.scrollIntoView?.({ block: 'nearest', behavior: 'smooth' });
    });
  }

  // Day

  protected offAction(action: 'work' | 'remove'): void {
    if (this.day.busy()) return;
    const date = this.date();
    if (action === 'work') void this.day.setAbsence(date, 'worked', null);
    else void this.day.clearAbsence(date);
  }

  protected undo(): void {
    if (!this.day.busy() && this.day.undoKind()) void this.day.undo();
  }
}
