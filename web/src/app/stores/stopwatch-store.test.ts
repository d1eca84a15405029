import { localDateOf } from '../format';
import { PendroApi } from '../bridge/pendro-api';
import type { Lot, LotStatus, Snapshot, StartRequest, SubtaskChoices } from '../bridge/wire';
import { StopwatchStore } from './stopwatch-store';

const lotA: Lot = { id: 1, parent_monday_id: '111', parent_label: 'Tunnel', subtask: 'Front', subtask_monday_id: null, name: null, parent_color: null };
const lotB: Lot = { id: 2, parent_monday_id: '222', parent_label: 'Factures', subtask: 'Back', subtask_monday_id: null, name: null, parent_color: null };

const NOON = new Date(2026, 2, 28, 12, 0, 0).getTime();

function snapshot(status: LotStatus, serverTime: number, date = localDateOf(serverTime * 1000)): Snapshot {
  return {
    status,
    today: { date, status: 'open', entries: [], start: null, end: null, pauses: 0, pause_spans: [], planned_pauses: [], total: 0 },
    recent: [],
    choices: { main: 'Front', base: ['Back', 'Front'], own: [] },
    pinned: [],
    server_time: serverTime,
    home: '/home/demo',
  };
}

const running = (lot: Lot, since: number, until: number | null = null): LotStatus => ({
  state: 'running', lot, since, duration: 0, today_total: 0, launched_by: 'manual', workdir: null, until,
});
const paused = (lot: Lot, since: number, duration: number, remaining: number | null = null): LotStatus => ({
  state: 'paused', lot, since, duration, launched_by: 'manual', workdir: null, remaining,
});
const IDLE: LotStatus = { state: 'idle' };

interface Deferred {
  resolve: (value?: unknown) => void;
  reject: (error: unknown) => void;
}

/** A native side whose answers the test decides; a refusal is queued per command. */
class FakeApi {
  now = NOON;
  status: LotStatus = IDLE;
  serverAhead = 0;
  todayDate: string | null = null;
  calls: string[] = [];
  refusals = new Map<string, { code: string; message: string }>();
  snapshotFailure: unknown = null;
  /** State the native side moved to meanwhile, applied when the command is refused. */
  movedTo: LotStatus | null = null;
  held: Deferred[] = [];
  hold = false;
  changed: (() => void)[] = [];
  quitRequested: (() => void)[] = [];

  private command(name: string, effect: () => void = () => undefined): Promise<void> {
    this.calls.push(name);
    const run = () => {
      const refusal = this.refusals.get(name);
      if (refusal) {
        this.refusals.delete(name);
        if (this.movedTo) this.status = this.movedTo;
        throw refusal;
      }
      effect();
    };
    if (!this.hold) return Promise.resolve().then(run);
    return new Promise((resolve, reject) => this.held.push({ resolve: () => { try { run(); resolve(); } catch (e) { reject(e); } }, reject }));
  }

  snapshot(): Promise<Snapshot> {
    this.calls.push('snapshot');
    if (this.snapshotFailure) return Promise.reject(this.snapshotFailure);
    const server = Math.floor(this.now / 1000) + this.serverAhead;
    return Promise.resolve(snapshot(this.status, server, this.todayDate ?? undefined));
  }
  start(request: StartRequest) {
    return this.command('start', () => (this.status = running({ ...lotA, parent_monday_id: request.parent_monday_id }, Math.floor(this.now / 1000))));
  }
  switch(_request: StartRequest) {
    return this.command('switch');
  }
  stop() {
    return this.command('stop', () => (this.status = IDLE));
  }
  pause() {
    return this.command('pause', () => (this.status = paused(lotA, Math.floor(this.now / 1000), 60)));
  }
  resume() {
    return this.command('resume', () => (this.status = running(lotA, Math.floor(this.now / 1000))));
  }
  extendTimer(minutes: number) {
    return this.command('extendTimer:' + minutes);
  }
  clearTimer() {
    return this.command('clearTimer');
  }
  useProject(id: number) {
    return this.command('useProject:' + id);
  }
  quit(stopLot: boolean) {
    return this.command('quit:' + stopLot);
  }
  subtaskChoices(parent: string | null): Promise<SubtaskChoices> {
    this.calls.push('subtaskChoices:' + parent);
    return Promise.resolve({ main: 'Front', base: ['Back'], own: [parent ?? ''] });
  }
  onChanged(callback: () => void) {
    this.changed.push(callback);
    return () => undefined;
  }
  onQuitRequested(callback: () => void) {
    this.quitRequested.push(callback);
    return () => undefined;
  }
}

function setup(status: LotStatus = IDLE) {
  const api = new FakeApi();
  api.status = status;
  const store = new StopwatchStore(api as unknown as PendroApi, () => api.now);
  return { api, store };
}

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

afterEach(() => vi.useRealTimers());

describe('StopwatchStore clock', () => {
  it('stops ticking while the page is hidden, and reads the clock and the snapshot again on return', async () => {
    vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval'] });
    const { api, store } = setup(running(lotA, Math.floor(NOON / 1000) - 100));
    await store.reload();
    store.setVisible(false);
    api.now += 60_000;
    vi.advanceTimersByTime(60_000);
    expect(store.clockSeconds()).toBe(100);
    const snapshots = api.calls.filter((c) => c === 'snapshot').length;
    store.setVisible(true);
    expect(store.clockSeconds()).toBe(160);
    await flush();
    expect(api.calls.filter((c) => c === 'snapshot').length).toBe(snapshots + 1);
    api.now += 1000;
    vi.advanceTimersByTime(1000);
    expect(store.clockSeconds()).toBe(161);
    store.setVisible(true);
    expect(api.calls.filter((c) => c === 'snapshot').length).toBe(snapshots + 1);
    store.dispose();
  });

  it('counts the running time on the native clock, not the page clock', async () => {
    const { api, store } = setup();
    api.serverAhead = 90;
    api.status = running(lotA, Math.floor(NOON / 1000) + 90 - 100);
    await store.reload();
    expect(store.clockSeconds()).toBe(100);
    api.now += 5000;
    store.tick();
    expect(store.clockSeconds()).toBe(105);
    store.dispose();
  });

  it('shows the worked time of a paused lot, frozen', async () => {
    const { api, store } = setup(paused(lotA, Math.floor(NOON / 1000) - 600, 2533));
    await store.reload();
    api.now += 60_000;
    store.tick();
    expect(store.clockSeconds()).toBe(2533);
    expect(store.view()).toBe('paused');
    store.dispose();
  });

  it('reloads once in the first second of a new local day, even when that reload fails', async () => {
    vi.useFakeTimers();
    const { api, store } = setup();
    const beforeMidnight = new Date(2026, 2, 28, 23, 59, 58).getTime();
    api.now = beforeMidnight;
    await store.reload();
    api.calls = [];
    api.now = beforeMidnight + 1000;
    vi.advanceTimersByTime(1000);
    expect(api.calls).toEqual([]);
    api.snapshotFailure = { code: 'db_unavailable', message: 'occupée' };
    api.now = beforeMidnight + 2000;
    vi.advanceTimersByTime(1000);
    api.now = beforeMidnight + 3000;
    vi.advanceTimersByTime(1000);
    expect(api.calls).toEqual(['snapshot']);
    store.dispose();
  });
});

describe('StopwatchStore writes', () => {
  it('runs one write at a time and drops the second press', async () => {
    const { api, store } = setup(paused(lotA, Math.floor(NOON / 1000), 60));
    await store.reload();
    api.hold = true;
    const first = store.resume();
    const second = store.resume();
    expect(store.busy()).toBe(true);
    await second;
    expect(api.calls.filter((c) => c === 'resume')).toHaveLength(1);
    api.hold = false;
    api.held[0].resolve();
    await first;
    expect(store.busy()).toBe(false);
    expect(store.view()).toBe('running');
    expect(store.error()).toBeNull();
  });

  it.each([
    {
      name: 'the same lot started elsewhere: already_running is dropped',
      before: IDLE, write: 'start' as const, code: 'already_running', moved: running(lotA, 100), shown: null,
    },
    {
      name: 'another lot started elsewhere: already_running is shown',
      before: IDLE, write: 'start' as const, code: 'already_running', moved: running(lotB, 100), shown: 'already_running',
    },
    {
      name: 'paused from the tray meanwhile: nothing_running is dropped',
      before: running(lotA, 100), write: 'pause' as const, code: 'nothing_running', moved: paused(lotA, 200, 100), shown: null,
    },
    {
      name: 'still running after the refusal: nothing_running is shown',
      before: running(lotA, 100), write: 'pause' as const, code: 'nothing_running', moved: running(lotA, 100), shown: 'nothing_running',
    },
    {
      name: 'resumed elsewhere meanwhile: nothing_to_resume is dropped',
      before: paused(lotA, 200, 100), write: 'resume' as const, code: 'nothing_to_resume', moved: running(lotA, 300), shown: null,
    },
    {
      name: 'a refusal that is no state change is always shown',
      before: IDLE, write: 'start' as const, code: 'invalid_timer', moved: IDLE, shown: 'invalid_timer',
    },
  ])('$name', async ({ before, write, code, moved, shown }) => {
    const { api, store } = setup(before);
    await store.reload();
    store.setFormField('parentId', '111');
    store.setFormField('subtask', 'Front');
    api.refusals.set(write, { code, message: code });
    api.movedTo = moved;
    await store[write]();
    expect(store.error()?.code ?? null).toBe(shown);
    expect(store.snapshot()?.status).toEqual(moved);
    if (write === 'start') expect(store.form().parentId).toBe('111');
    store.dispose();
  });

  it('drops already_running when a relaunched recent lot already runs', async () => {
    const { api, store } = setup();
    await store.reload();
    api.refusals.set('start', { code: 'already_running', message: '' });
    api.movedTo = running(lotB, 100);
    await store.launchRecent(lotB);
    expect(store.error()).toBeNull();
    store.dispose();
  });

  it('empties the form and its choices only after a successful start', async () => {
    const { store } = setup();
    await store.reload();
    store.setFormField('parentId', '111');
    await store.loadChoices('111');
    expect(store.choices().own).toEqual(['111']);
    await store.start();
    expect(store.form().parentId).toBe('');
    expect(store.choices().own).toEqual([]);
    expect(store.view()).toBe('running');
    store.dispose();
  });

  it('does not send a form that is not valid', async () => {
    const { api, store } = setup();
    await store.reload();
    store.setFormField('subtask', 'Front');
    await store.start();
    expect(api.calls).not.toContain('start');
    store.dispose();
  });

  it('switches project after stopping, ignoring a lot already stopped', async () => {
    const { api, store } = setup(running(lotA, 100));
    await store.reload();
    api.refusals.set('stop', { code: 'nothing_running', message: '' });
    await store.switchProject(3, true);
    expect(api.calls).toContain('useProject:3');
    expect(store.error()).toBeNull();
    store.dispose();
  });

  it('keeps the last choices asked for when loads overlap', async () => {
    const { store } = setup();
    await store.reload();
    const first = store.loadChoices('111');
    store.resetChoices();
    await first;
    expect(store.choices().own).toEqual([]);
    expect(store.choicesParent).toBeNull();
    store.dispose();
  });
});

describe('StopwatchStore form, kept for one action on one lot', () => {
  const NOW = Math.floor(NOON / 1000);
  const typed = { parentName: 'Bar', time: '10:00', until: '18:30' };

  /** Types into the form as it shows for that place, then lets the native side move elsewhere. */
  async function typedThenMoved(before: LotStatus, place: 'start' | 'switch', after: LotStatus, nextDay = false) {
    const { api, store } = setup(before);
    await store.reload();
    if (place === 'switch') store.openSwitch();
    store.openForm(place);
    for (const [field, value] of Object.entries(typed)) store.setFormField(field as keyof typeof typed, value);
    // The tray, a notification, the settings window or the companion: all reach the page as a change.
    api.status = after;
    if (nextDay) api.todayDate = localDateOf(NOON + 86_400_000);
    for (const changed of api.changed) changed();
    await flush();
    return { api, store };
  }

  it.each([
    { how: 'a lot started and stopped elsewhere', before: IDLE, place: 'start' as const, after: IDLE, between: running(lotB, NOW), kept: false },
    { how: 'another lot switched to from the tray', before: running(lotA, NOW - 600), place: 'switch' as const, after: running(lotB, NOW), kept: false },
    { how: 'the lot paused from a notification', before: running(lotA, NOW - 600), place: 'switch' as const, after: paused(lotA, NOW, 600), kept: false },
    { how: 'the lot resumed from the settings window', before: paused(lotA, NOW - 60, 600), place: 'switch' as const, after: running(lotA, NOW), kept: false },
    { how: 'a new day began (its times are read on it)', before: IDLE, place: 'start' as const, after: IDLE, nextDay: true, kept: false },
    { how: 'only the countdown moved (the same lot runs on)', before: running(lotA, NOW - 600), place: 'switch' as const, after: running(lotA, NOW - 600, NOW + 900), kept: true },
    { how: 'nothing moved (the popover came back from the settings)', before: IDLE, place: 'start' as const, after: IDLE, kept: true },
  ])('$how: the form opens again with what was typed only when kept', async ({ before, place, after, between, nextDay, kept }) => {
    const { api, store } = await typedThenMoved(before, place, between ?? after, nextDay);
    if (between) {
      api.status = after;
      for (const changed of api.changed) changed();
      await flush();
    }
    store.openForm(place);
    expect(store.form()).toMatchObject(kept ? typed : { parentName: '', time: '', until: '' });
    store.dispose();
  });

  it('empties the switch form when it is cancelled, and the start form opened in its place after a stop', async () => {
    const { api, store } = await typedThenMoved(running(lotA, NOW - 600), 'switch', running(lotA, NOW - 600));
    store.closeSwitch();
    store.openSwitch();
    store.openForm('switch');
    expect(store.form().time).toBe('');
    store.setFormField('parentName', 'Bar');
    api.status = IDLE;
    await store.stop();
    store.openForm('start');
    expect(store.form().parentName).toBe('');
    store.dispose();
  });

  it('keeps a refused start as typed, to mend it, and a start kept by a lot started elsewhere goes once another form opens', async () => {
    const { api, store } = setup();
    await store.reload();
    store.openForm('start');
    store.setFormField('parentId', '111');
    store.setFormField('time', '06:30');
    api.refusals.set('start', { code: 'too_old', message: '' });
    await store.start();
    store.openForm('start');
    expect(store.form()).toMatchObject({ parentId: '111', time: '06:30' });

    api.refusals.set('start', { code: 'already_running', message: '' });
    api.movedTo = running(lotA, NOW);
    await store.start();
    expect(store.error()).toBeNull();
    store.openSwitch();
    store.openForm('switch');
    expect(store.form()).toMatchObject({ parentId: '', time: '' });
    store.dispose();
  });
});

describe('StopwatchStore failures', () => {
  it('turns stale on a locked database and recovers on the next successful reload', async () => {
    const { api, store } = setup(running(lotA, 100));
    await store.reload();
    api.snapshotFailure = { code: 'db_unavailable', message: 'occupée' };
    api.changed.forEach((callback) => callback());
    await flush();
    expect(store.stale()).toBe(true);
    expect(store.retryable()).toBe(true);
    expect(store.snapshot()?.status.state).toBe('running');
    api.snapshotFailure = null;
    await store.reload();
    expect(store.stale()).toBe(false);
    expect(store.error()).toBeNull();
    store.dispose();
  });

  it('keeps a failed write error across a reload that is not stale', async () => {
    const { api, store } = setup(running(lotA, 100));
    await store.reload();
    api.refusals.set('extendTimer:15', { code: 'no_timer', message: '' });
    await store.extendTimer(15);
    await store.reload();
    expect(store.error()?.code).toBe('no_timer');
    store.dispose();
  });

  it('turns a plain-text rejection into an internal error', async () => {
    const { api, store } = setup();
    api.snapshotFailure = 'argument request manquant';
    await store.reload();
    expect(store.error()).toEqual({ code: 'internal', message: 'argument request manquant' });
    expect(store.retryable()).toBe(true);
    expect(store.stale()).toBe(false);
    store.dispose();
  });
});

describe('StopwatchStore quitting', () => {
  it('asks while a lot runs and quits at once otherwise', async () => {
    const { api, store } = setup(running(lotA, 100));
    await store.reload();
    await store.requestQuit();
    expect(store.quitting()).toBe(true);
    expect(api.calls).not.toContain('quit:false');
    store.cancelQuit();
    api.status = IDLE;
    await store.reload();
    await store.requestQuit();
    expect(api.calls).toContain('quit:false');
    store.dispose();
  });

  it('opens the dialog on the native request and closes it when quitting fails', async () => {
    const { api, store } = setup(running(lotA, 100));
    await store.reload();
    api.quitRequested.forEach((callback) => callback());
    expect(store.quitting()).toBe(true);
    api.refusals.set('quit:true', { code: 'db_unavailable', message: 'occupée' });
    await store.quit(true);
    expect(store.quitting()).toBe(false);
    expect(store.error()?.code).toBe('db_unavailable');
    store.dispose();
  });
});
