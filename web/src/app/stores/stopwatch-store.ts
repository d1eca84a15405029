import { computed, InjectionToken, signal } from '@angular/core';
import { localDateOf } from '../format';
import { BridgeError, explained, isStaleCode, toBridgeError } from '../bridge/bridge-error';
import { PendroApi, Unsubscribe } from '../bridge/pendro-api';
import type { Lot, Snapshot, SubtaskChoices } from '../bridge/wire';
import { countdownOf } from './countdown';
import { RefusalSlot, Sender } from './refusal-slot';
import {
  checkStartForm,
  EMPTY_START_FORM,
  judgedFields,
  matchesRequest,
  StartForm,
  StartFormField,
  startRequestFromForm,
  startRequestFromLot,
} from './start-form';
import { resumeRefusal, startRefusal } from './start-refusal';

/** The page's own clock in milliseconds. */
export type PageClock = () => number;

export const PAGE_CLOCK = new InjectionToken<PageClock>('PAGE_CLOCK', {
  providedIn: 'root',
  factory: () => () => Date.now(),
});

export type StopwatchView = 'start' | 'switch' | 'running' | 'paused';

/**
 * Where a write was asked, which alone shows its refusal: the start or switch form, the rest of
 * the popover, the settings' running-lot band, the Day tab, or the settings screen's own questions
 * (a project switch, a quit).
 */
export type StopwatchPlace = 'start' | 'switch' | 'popover' | 'band' | 'day' | 'settings';

interface WriteOptions {
  fromForm?: boolean;
  /** Where the write was asked, and what the form sent. */
  sender?: Sender;
  /** The running lot that would fulfil the write, for a refusal already_running. */
  expect?: (lot: Lot) => boolean;
}

/** Refusals that only say the state moved meanwhile; a reload may make them moot. */
const STATE_CODES = new Set(['already_running', 'nothing_running', 'nothing_to_resume']);

const NO_CHOICES: SubtaskChoices = Object.freeze({ main: '', base: [], own: [] }) as SubtaskChoices;

/**
 * What makes the moment a form was typed for the same one: the day its clock times are read on,
 * and the active lot's state, the lot and the instant its stretch began.
 */
function lotKey({ status, today }: Snapshot): string {
  const lot = status.state === 'idle' ? 'idle' : `${status.state}:${status.lot.id}:${status.since}`;
  return `${today.date} ${lot}`;
}

/**
 * The live stopwatch: the last snapshot, a clock corrected to the native one, the start
 * form, and every lot and timer write, one at a time.
 */
export class StopwatchStore {
  private readonly clockMs = signal(0);
  private readonly offsetMs = signal(0);
  private readonly switchMode = signal(false);
  private readonly loadedChoices = signal<SubtaskChoices | null>(null);
  private readonly lotChangeCount = signal(0);
  /** The form and the lot the form's values were typed for; none while nobody has opened it. */
  private formOpenedFor: string | null = null;
  private choicesRequest = 0;
  private newDayReloaded: string | null = null;
  private interval: ReturnType<typeof setInterval> | null = null;
  private readonly subscriptions: Unsubscribe[] = [];

  private readonly snapshotState = signal<Snapshot | null>(null);
  private readonly busyState = signal(false);
  private readonly refusals = new RefusalSlot();
  private readonly staleState = signal(false);
  private readonly quittingState = signal(false);

  readonly snapshot = this.snapshotState.asReadonly();
  readonly busy = this.busyState.asReadonly();
  readonly error = this.refusals.error;
  /** The error with the place that asked for the write; none for a failed reload. */
  readonly refusal = this.refusals.held;
  readonly stale = this.staleState.asReadonly();
  readonly quitting = this.quittingState.asReadonly();
  readonly retryable = computed(() => this.staleState() || this.snapshotState() == null);

  /** The start form; views change it field by field. */
  readonly form = signal<StartForm>(EMPTY_START_FORM);
  /**
   * Moves each time a snapshot shows another active lot than the last one (started, switched,
   * stopped, paused or resumed, from here or elsewhere), or a new day: what a form held for the
   * old one is moot.
   */
  readonly lotChanges = this.lotChangeCount.asReadonly();
  /** Parent task ID for which the loaded choices were asked. */
  choicesParent: string | null = null;

  readonly choices = computed<SubtaskChoices>(() => {
    const loaded = this.loadedChoices();
    if (loaded) return loaded;
    const snap = this.snapshotState();
    if (snap) return { main: snap.choices.main, base: snap.choices.base, own: [] };
    return NO_CHOICES;
  });

  readonly view = computed<StopwatchView>(() => {
    const status = this.snapshotState()?.status;
    if (!status || status.state === 'idle') return 'start';
    if (this.switchMode()) return 'switch';
    return status.state;
  });

  /** The native time as the page knows it, in seconds. */
  readonly nowSeconds = computed(() => Math.floor((this.clockMs() + this.offsetMs()) / 1000));
  readonly nowMinute = computed(() => Math.floor(this.nowSeconds() / 60) * 60);

  /** Worked seconds of the active lot. */
  readonly clockSeconds = computed(() => {
    const status = this.snapshotState()?.status;
    if (!status || status.state === 'idle') return 0;
    if (status.state === 'paused') return status.duration;
    return Math.max(0, this.nowSeconds() - status.since);
  });

  readonly countdown = computed(() => countdownOf(this.snapshotState()?.status, this.nowSeconds()));

  constructor(
    private readonly api: PendroApi,
    private readonly clock: PageClock,
  ) {
    this.clockMs.set(clock());
    this.startTicking();
    this.subscriptions.push(api.onChanged(() => void this.reload()));
    this.subscriptions.push(api.onQuitRequested(() => this.quittingState.set(true)));
  }

  /** Loads the snapshot; resolves true when it succeeded. */
  async reload(): Promise<boolean> {
    try {
      const snap = await this.api.snapshot();
      this.clockMs.set(this.clock());
      this.offsetMs.set(snap.server_time * 1000 - this.clockMs());
      const before = this.snapshotState();
      if (before && lotKey(before) !== lotKey(snap)) this.lotChangeCount.update((count) => count + 1);
      this.snapshotState.set(snap);
      this.staleState.set(false);
      if (snap.status.state === 'idle') {
        this.switchMode.set(false);
        this.quittingState.set(false);
        this.resetChoices();
      }
      // A form that no longer shows takes its refusal with it.
      this.refusals.drop(snap.status.state === 'idle' ? 'switch' : 'start');
      if (isStaleCode(this.refusals.error()?.code)) this.refusals.clear();
      return true;
    } catch (error) {
      this.fail(toBridgeError(error));
      return false;
    }
  }

  /** Reads the page clock, and reloads once when the native local day changed. */
  tick(): void {
    this.clockMs.set(this.clock());
    const snap = this.snapshotState();
    if (!snap) return;
    const date = localDateOf(this.clockMs() + this.offsetMs());
    if (date !== snap.today.date && date !== this.newDayReloaded) {
      this.newDayReloaded = date;
      void this.reload();
    }
  }

  /** Changes one field; a refusal that judged the field's old value goes. */
  setFormField(field: StartFormField, value: string): void {
    this.form.update((form) => ({ ...form, [field]: value }));
    this.refusals.edited('start', this.form());
    this.refusals.edited('switch', this.form());
  }

  /**
   * The start or switch form shows: it keeps what was typed in it for the same lot (a refused
   * start is mended, the popover comes back from the settings); opened for the other action or
   * after the lot changed, it begins from now, since a start, an end or a name typed for another
   * moment would be sent as if chosen for this one.
   */
  openForm(place: 'start' | 'switch'): void {
    const key = `${place}#${this.lotChangeCount()}`;
    if (this.formOpenedFor !== null && this.formOpenedFor !== key) {
      this.emptyForm();
      this.refusals.drop(place);
    }
    this.formOpenedFor = key;
  }

  /** The refusal kept for this place; for a form, only while the form holds what it judged. */
  refusalFor(place: StopwatchPlace): BridgeError | null {
    return this.refusals.of(place, place === 'start' || place === 'switch' ? this.form() : {});
  }

  /** Removes the refusal this place shows. */
  dismissRefusal(place: StopwatchPlace): void {
    this.refusals.drop(place);
  }

  /**
   * The place is gone (a tab left, the band of a stopped lot, the settings closed): its refusal
   * goes, but for one that greys the whole page (the database), which the next view tells.
   */
  placeGone(place: StopwatchPlace): void {
    if (!isStaleCode(this.refusals.of(place)?.code)) this.refusals.drop(place);
  }

  async loadChoices(parent: string | null): Promise<void> {
    const request = ++this.choicesRequest;
    this.choicesParent = parent;
    try {
      const choices = await this.api.subtaskChoices(parent);
      if (request === this.choicesRequest) this.loadedChoices.set(choices);
    } catch {
      // the form falls back to the snapshot's choices
    }
  }

  resetChoices(): void {
    this.choicesRequest++;
    this.choicesParent = null;
    this.loadedChoices.set(null);
  }

  openSwitch(): void {
    this.refusals.drop('switch');
    this.switchMode.set(true);
  }

  /** Cancels the switch form: its refusal and what was typed in it go with it. */
  closeSwitch(): void {
    this.refusals.drop('switch');
    this.switchMode.set(false);
    this.emptyForm();
  }

  start(): Promise<void> {
    return this.fromForm('start', (request) => this.api.start(request));
  }

  switchLot(): Promise<void> {
    return this.fromForm('switch', (request) => this.api.switch(request));
  }

  launchRecent(lot: Lot, from: StopwatchPlace = 'popover'): Promise<void> {
    const request = startRequestFromLot(lot);
    const idle = (this.snapshotState()?.status.state ?? 'idle') === 'idle';
    const send = explained(() => (idle ? this.api.start(request) : this.api.switch(request)), resumeRefusal);
    return this.write(send, {
      expect: (running) => running.id === lot.id,
      sender: { form: from },
    });
  }

  stop(from: StopwatchPlace = 'popover'): Promise<void> {
    return this.write(() => this.api.stop(), { sender: { form: from } });
  }

  pause(from: StopwatchPlace = 'popover'): Promise<void> {
    return this.write(() => this.api.pause(), { sender: { form: from } });
  }

  resume(from: StopwatchPlace = 'popover'): Promise<void> {
    return this.write(explained(() => this.api.resume(), resumeRefusal), { sender: { form: from } });
  }

  extendTimer(minutes: number, from: StopwatchPlace = 'popover'): Promise<void> {
    return this.write(() => this.api.extendTimer(minutes), { sender: { form: from } });
  }

  clearTimer(from: StopwatchPlace = 'popover'): Promise<void> {
    return this.write(() => this.api.clearTimer(), { sender: { form: from } });
  }

  switchProject(id: number, stopFirst: boolean, from: StopwatchPlace = 'popover'): Promise<void> {
    return this.write(
      async () => {
        if (stopFirst) {
          try {
            await this.api.stop();
          } catch (error) {
            if (toBridgeError(error).code !== 'nothing_running') throw error;
          }
        }
        await this.api.useProject(id);
      },
      { fromForm: true, sender: { form: from } },
    );
  }

  requestQuit(): Promise<void> {
    if (this.snapshotState()?.status.state === 'running') {
      this.quittingState.set(true);
      return Promise.resolve();
    }
    return this.quit(false);
  }

  cancelQuit(): void {
    this.quittingState.set(false);
  }

  async quit(stopLot: boolean, from: StopwatchPlace = 'popover'): Promise<void> {
    try {
      await this.api.quit(stopLot);
    } catch (error) {
      this.quittingState.set(false);
      this.fail(toBridgeError(error), { form: from });
    }
  }

  /**
   * While the page is hidden nothing shows the clock, so it stops ticking; on return it reads the
   * clock and the snapshot again (the day may have changed meanwhile) and ticks on.
   */
  setVisible(visible: boolean): void {
    if (!visible) {
      this.stopTicking();
      return;
    }
    if (this.interval != null) return;
    this.startTicking();
    this.tick();
    void this.reload();
  }

  dispose(): void {
    this.stopTicking();
    for (const unsubscribe of this.subscriptions.splice(0)) unsubscribe();
  }

  private emptyForm(): void {
    this.form.set(EMPTY_START_FORM);
    this.formOpenedFor = null;
    this.resetChoices();
  }

  private startTicking(): void {
    this.interval = setInterval(() => this.tick(), 1000);
  }

  private stopTicking(): void {
    if (this.interval != null) clearInterval(this.interval);
    this.interval = null;
  }

  private fromForm(place: 'start' | 'switch', send: (request: ReturnType<typeof startRequestFromForm>) => Promise<void>): Promise<void> {
    if (this.busyState()) return Promise.resolve();
    const form = this.form();
    if (checkStartForm(form, this.nowSeconds()) !== 'ok') return Promise.resolve();
    const request = startRequestFromForm(form, this.clock());
    // The refusal told as what the form asked: its typed start, not an entry.
    const sent = explained(() => send(request), (error) => startRefusal(error, request.at, this.nowSeconds()));
    return this.write(sent, {
      fromForm: true,
      expect: (lot) => matchesRequest(lot, request),
      sender: { form: place, values: form, judges: (code) => judgedFields(code, form) },
    });
  }

  private async write(operation: () => Promise<void>, options: WriteOptions = {}): Promise<void> {
    if (this.busyState()) return;
    this.busyState.set(true);
    this.refusals.clear();
    try {
      await operation();
      await this.reload();
      this.switchMode.set(false);
      if (options.fromForm) this.emptyForm();
    } catch (error) {
      await this.refused(toBridgeError(error), options);
    } finally {
      this.busyState.set(false);
    }
  }

  /**
   * Drops a refusal that a reload shows to be moot; keeps any other. One that says the state moved
   * judged no value of the form, which may be gone with that move: the popover's banner tells it.
   */
  private async refused(error: BridgeError, { expect, sender }: WriteOptions): Promise<void> {
    if (STATE_CODES.has(error.code)) {
      const before = this.snapshotState()?.status.state;
      if (!(await this.reload())) return;
      const status = this.snapshotState()!.status;
      if (error.code === 'already_running') {
        if (status.state === 'running' && (!expect || expect(status.lot))) return;
      } else if (status.state !== before) {
        return;
      }
      if (sender?.form === 'start' || sender?.form === 'switch') sender = { form: 'popover' };
    }
    this.fail(error, sender);
  }

  private fail(error: BridgeError, sender?: Sender): void {
    this.refusals.set(error, sender);
    if (isStaleCode(error.code)) this.staleState.set(true);
  }
}
