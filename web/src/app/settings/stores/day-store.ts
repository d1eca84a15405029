import { Injectable, Signal, signal } from '@angular/core';
import { PendroApi, Unsubscribe } from '../../bridge/pendro-api';
import type { Absence, AbsenceKind, AddEntryRequest, DayReport, EditEntryRequest } from '../../bridge/wire';
import { createSettingsStore } from './store-injection';
import { explained, type BridgeError, type Explain } from '../../bridge/bridge-error';
import { entryRefusal, pauseMoveRefusal, plannedCancelRefusal, undoRefusal, undoWayOut, type UndoWayOut } from './day-refusal';
import { ActivityTest, attempt, SummaryCopy } from './store-support';
import type { Sender } from '../../stores/refusal-slot';
import { WritingStore } from './writing-store';

export type DayPane = 'list' | 'summary';

/** The question "Close the day?", whose refusal goes when it is cancelled. */
const CLOSING_QUESTION = 'closing-question';

/** A change of the parent task's label or colour made while editing an entry. */
export interface ParentEdit {
  mondayId: string;
  label: string | null;
  color: number | null;
}

/** Today's rounded report and every change of the day book. */
@Injectable({ providedIn: 'root', useFactory: () => createSettingsStore((api, active) => new DayStore(api, active)) })
export class DayStore extends WritingStore {
  private readonly reportState = signal<DayReport | null>(null);
  private readonly closingState = signal<DayReport | null>(null);
  private readonly paneState = signal<DayPane>('list');
  private readonly confirmingState = signal(false);
  private readonly undoKindState = signal<string | null>(null);
  private readonly absenceState = signal<Absence | null>(null);
  private readonly wayOutState = signal<UndoWayOut | null>(null);

  /** Today as it stands, the running lot counted up to now. */
  readonly report = this.reportState.asReadonly();
  /** Today as closing it now would store it: what the closing pane shows and copies. */
  readonly closing = this.closingState.asReadonly();
  readonly pane = this.paneState.asReadonly();
  readonly confirming = this.confirmingState.asReadonly();
  readonly copied: Signal<boolean>;
  readonly undoKind = this.undoKindState.asReadonly();
  readonly absence = this.absenceState.asReadonly();
  /**
   * An undo refused with steps to take by hand: kept apart from the refusal shown, which the next
   * form or write clears, so that the steps stay to be read while they are taken, until the last
   * is done (`wayOutDone`), it is dismissed, or Undo answers again.
   */
  readonly wayOut = this.wayOutState.asReadonly();

  private readonly summaryCopy: SummaryCopy;
  private readonly unsubscribe: Unsubscribe;

  constructor(
    private readonly api: PendroApi,
    private readonly active: ActivityTest,
  ) {
    super();
    this.summaryCopy = new SummaryCopy(api, this.refusals);
    this.copied = this.summaryCopy.copied;
    this.unsubscribe = api.onChanged(() => {
      this.outdateList();
      if (this.active()) void this.load();
    });
  }

  /** Reads the report the shown pane needs: today's, or the closing pane's. */
  async load(): Promise<boolean> {
    const generation = this.generations.next();
    const closing = this.paneState() === 'summary';
    const outcome = await attempt(() => (closing ? this.api.closingReport() : this.api.dayReport()));
    if (!this.generations.isCurrent(generation)) return false;
    if (!outcome.ok) {
      this.loadFailed(outcome.error);
      return false;
    }
    this.loadSucceeded();
    const report = outcome.value;
    (closing ? this.closingState : this.reportState).set(report);
    // The undo button and the worked-holiday banner are extras: failing to read them changes nothing.
    try {
      const [kind, absences] = await Promise.all([this.api.canUndo(), this.api.absences(report.date, report.date)]);
      if (this.generations.isCurrent(generation)) {
        this.undoKindState.set(kind);
        this.absenceState.set(absences[0] ?? null);
      }
    } catch {
      // kept as they were
    }
    return true;
  }

  /** The closing pane shows nothing until its own figures are read: an older reading may differ. */
  showSummary(): Promise<boolean> {
    this.paneState.set('summary');
    this.closingState.set(null);
    return this.load();
  }

  /** Back to the list, whose report was not read while the closing pane showed. */
  showList(): Promise<boolean> {
    this.paneState.set('list');
    this.cancelClose();
    return this.load();
  }

  /**
   * The list's report is not read while the closing pane shows, so a change made meanwhile (closing
   * itself, often) leaves it outdated: back in the list it would show the day as it was beside the
   * entries as they are. Dropped, the list shows its figures once read afresh.
   */
  private outdateList(): void {
    if (this.paneState() === 'summary') this.reportState.set(null);
  }

  askClose(): void {
    this.refusals.drop(CLOSING_QUESTION);
    this.confirmingState.set(true);
  }

  /** The closing question goes, and the refusal it was given with it. */
  cancelClose(): void {
    this.confirmingState.set(false);
    this.refusals.drop(CLOSING_QUESTION);
  }

  closeDay(stopRunning: boolean): Promise<boolean> {
    return this.write([() => this.api.closeDay(stopRunning)], {
      sender: { form: CLOSING_QUESTION },
      onSuccess: () => {
        this.confirmingState.set(false);
        this.outdateList();
      },
    });
  }

  declare(): Promise<boolean> {
    return this.write([() => this.api.markDeclared()], { onSuccess: () => this.outdateList() });
  }

  /** Copies the summary of the shown pane: the closing pane's is the one closing stores. */
  copy(): Promise<boolean> {
    const report = this.paneState() === 'summary' ? this.closingState() : this.reportState();
    return this.summaryCopy.copy(report?.summary ?? '');
  }

  add(request: AddEntryRequest, sender?: Sender): Promise<boolean> {
    return this.write([explained(() => this.api.addEntry(request), (error) => entryRefusal(error, request.to, request.from))], { sender });
  }

  edit(id: number, changes: EditEntryRequest, parent: ParentEdit | null = null, sender?: Sender): Promise<boolean> {
    const steps: (() => Promise<unknown>)[] = [];
    if (Object.keys(changes).length > 0) {
      steps.push(explained(() => this.api.editEntry(id, changes), (error) => entryRefusal(error, changes.to, changes.from)));
    }
    if (parent) steps.push(() => this.api.editParent(parent.mondayId, { label: parent.label, color: parent.color }));
    return this.write(steps, { sender });
  }

  remove(id: number, sender?: Sender): Promise<boolean> {
    return this.write([() => this.api.deleteEntry(id)], { sender });
  }

  setAbsence(date: string, kind: AbsenceKind, minutes: number | null, sender?: Sender): Promise<boolean> {
    return this.write([() => this.api.setAbsence(date, kind, minutes)], { sender });
  }

  setAbsenceRange(from: string, to: string, kind: AbsenceKind, sender?: Sender): Promise<boolean> {
    return this.write([() => this.api.setAbsenceRange(from, to, kind)], { sender });
  }

  clearAbsence(date: string): Promise<boolean> {
    return this.write([() => this.api.clearAbsence(date)]);
  }

  /** `explain` tells a refusal in the words of the form that sent it (what was typed, the facts sent back). */
  addPause(from: number, to: number, explain?: Explain, sender?: Sender): Promise<boolean> {
    return this.write([explained(() => this.api.addPause(from, to), explain)], { sender });
  }

  editPause(before: number, after: number, from: number, to: number, explain?: Explain, sender?: Sender): Promise<boolean> {
    return this.write([explained(() => this.api.editPause(before, after, from, to), explain)], { sender });
  }

  deletePause(before: number, after: number, sender?: Sender): Promise<boolean> {
    return this.write([explained(() => this.api.deletePause(before, after), pauseMoveRefusal)], { sender });
  }

  cancelPlannedPause(id: number): Promise<boolean> {
    return this.write([explained(() => this.api.cancelPlannedPause(id), plannedCancelRefusal)]);
  }

  /** A failed undo still reloads: the refusal often means the day moved on meanwhile. */
  undo(): Promise<boolean> {
    const kind = this.undoKind();
    const explain = (error: BridgeError) => {
      const wayOut = undoWayOut(error, kind);
      this.wayOutState.set(wayOut);
      return wayOut?.error ?? undoRefusal(error, kind);
    };
    return this.write([explained(() => this.api.undo(), explain)], {
      reloadAfterFailure: true,
      onSuccess: () => this.wayOutState.set(null),
    });
  }

  /** The way out of a refused undo is dismissed, or its view left: it goes, and the refusal it was given as. */
  dismissWayOut(): void {
    const wayOut = this.wayOutState();
    if (wayOut && this.error() === wayOut.error) this.refusals.clear();
    this.wayOutState.set(null);
  }

  /** Its last step is done: the way out is no longer to be followed. */
  wayOutDone(): void {
    this.wayOutState.set(null);
  }

  reset(): void {
    this.generations.next();
    this.paneState.set('list');
    this.confirmingState.set(false);
    this.closingState.set(null);
    this.refusals.clear();
    this.wayOutState.set(null);
    this.summaryCopy.clear();
  }

  dispose(): void {
    this.unsubscribe();
    this.summaryCopy.dispose();
  }
}
