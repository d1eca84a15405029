import { PendroApi } from '../../bridge/pendro-api';
import type { DayReport, SettingsSnapshot, Stats, WeekReport } from '../../bridge/wire';
import { CatalogStore } from './catalog-store';
import { DayStore } from './day-store';
import { SettingsStore } from './settings-store';
import { StatsStore } from './stats-store';
import { shiftDate, WeekStore } from './week-store';

interface Pending {
  command: string;
  args: unknown[];
  resolve: (value: unknown) => void;
  reject: (error: unknown) => void;
}

/** A native side that holds every answer until the test releases it. */
class HeldApi {
  pending: Pending[] = [];
  calls: string[] = [];
  changed: (() => void)[] = [];

  asApi(): PendroApi {
    return new Proxy(this, {
      get: (target, name: string) => {
        if (name === 'onChanged') {
          return (callback: () => void) => {
            target.changed.push(callback);
            return () => (target.changed = target.changed.filter((c) => c !== callback));
          };
        }
        return (...args: unknown[]) =>
          new Promise((resolve, reject) => {
            target.calls.push(name);
            target.pending.push({ command: name, args, resolve, reject });
          });
      },
    }) as unknown as PendroApi;
  }

  /** Answers the oldest held call of a command. */
  async answer(command: string, value: unknown, failed = false): Promise<void> {
    const index = this.pending.findIndex((p) => p.command === command);
    if (index < 0) throw new Error(`no held ${command}; held: ${this.pending.map((p) => p.command).join(', ')}`);
    const [call] = this.pending.splice(index, 1);
    if (failed) call.reject(value);
    else call.resolve(value);
    await settle();
  }

  /** Answers one read of the day store: its report, then the undo kind and the absences. */
  async answerDayRead(command: 'dayReport' | 'closingReport', summary: string): Promise<void> {
    await this.answer(command, dayReport(summary));
    await this.answer('canUndo', null);
    await this.answer('absences', []);
  }

  async fail(command: string, code: string): Promise<void> {
    await this.answer(command, { code, message: code }, true);
  }

  emitChanged(): void {
    for (const callback of this.changed) callback();
  }
}

const settle = async () => {
  for (let i = 0; i < 5; i++) await Promise.resolve();
};

const settingsSnap = (goal: number): SettingsSnapshot => ({ daily_goal_minutes: goal, claude_code: null, claude_desktop: null }) as unknown as SettingsSnapshot;
const dayReport = (summary: string, date = '2026-03-28'): DayReport => ({ date, summary }) as unknown as DayReport;

describe('settings store', () => {
  it('turns stale after a write refused as db_unavailable, refuses writes until a reload succeeds', async () => {
    const held = new HeldApi();
    const store = new SettingsStore(held.asApi(), () => true);
    const loading = store.reload();
    await held.answer('settingsSnapshot', settingsSnap(420));
    expect(await loading).toBe(true);

    const writing = store.set('daily_goal_minutes', '480');
    expect(store.busy()).toBe(true);
    expect(held.pending[0].args).toEqual(['daily_goal_minutes', '480']);
    await held.fail('setSetting', 'db_unavailable');
    await held.answer('settingsSnapshot', settingsSnap(420));
    expect(await writing).toBe(false);
    expect([store.stale(), store.error()?.code, store.busy()]).toEqual([true, 'db_unavailable', false]);

    expect(await store.set('launch_at_login', true)).toBe(false);
    expect(held.calls.filter((c) => c === 'setSetting')).toHaveLength(1);

    const retry = store.reload();
    await held.answer('settingsSnapshot', settingsSnap(480));
    expect(await retry).toBe(true);
    expect([store.stale(), store.error(), store.snapshot()?.daily_goal_minutes]).toEqual([false, null, 480]);

    const again = store.set('launch_at_login', true);
    expect(held.pending[0].args).toEqual(['launch_at_login', 'true']);
    await held.answer('setSetting', null);
    await held.answer('settingsSnapshot', settingsSnap(480));
    expect(await again).toBe(true);
  });

  it('a failed write whose reload also fails keeps the reload error; the newer read wins', async () => {
    const held = new HeldApi();
    const store = new SettingsStore(held.asApi(), () => true);
    const writing = store.set('rounding_minutes', '15');
    await held.fail('setSetting', 'invalid_setting');
    await held.fail('settingsSnapshot', 'db_newer');
    expect(await writing).toBe(false);
    expect([store.error()?.code, store.stale()]).toEqual(['db_newer', true]);

    const first = store.reload();
    const second = store.reload();
    expect(held.pending.map((p) => p.args[0])).toEqual(['values', 'values']);
    await held.answer('settingsSnapshot', settingsSnap(300)); // the first read is held the longest in reality; it arrives here first
    await held.answer('settingsSnapshot', settingsSnap(480));
    await Promise.all([first, second]);
    expect(store.snapshot()?.daily_goal_minutes).toBe(480);
  });

  it('reads with the integrations once asked, and stops after a reset', async () => {
    const held = new HeldApi();
    const store = new SettingsStore(held.asApi(), () => true);
    void store.preload('integrations');
    expect(held.pending.map((p) => p.args[0])).toEqual(['all', 'values']);
    store.reset();
    void store.reload();
    expect(held.pending.map((p) => p.args[0])).toEqual(['all', 'values', 'values']);
  });

  // A companion program that hangs holds its status read up to its time limit: the values, the
  // writes and their reloads go on meanwhile, and the statuses come in when they are read.
  it('a status read held by the companion holds no write; reads asked meanwhile run once after it', async () => {
    const held = new HeldApi();
    const store = new SettingsStore(held.asApi(), () => true);
    const statuses = { ...settingsSnap(420), claude_code: { installed: false, error: 'x' }, claude_desktop: 'not_installed' } as unknown as SettingsSnapshot;
    const answerValues = async (goal: number) => {
      const [read] = held.pending.splice(held.pending.findIndex((p) => p.args[0] === 'values'), 1);
      read.resolve(settingsSnap(goal));
      await settle();
    };
    void store.preload('integrations');
    await answerValues(420);
    expect([store.loaded(), store.claudeLoaded()]).toEqual([true, false]);

    const writing = store.set('daily_goal_minutes', '480');
    await held.answer('setSetting', null);
    await answerValues(480);
    expect(await writing).toBe(true);
    expect([store.busy(), store.snapshot()?.daily_goal_minutes]).toEqual([false, 480]);
    expect(held.pending.map((p) => p.args[0])).toEqual(['all']);

    // The statuses land beside the newer values, and the read asked meanwhile runs once.
    await held.answer('settingsSnapshot', statuses);
    expect([store.claudeLoaded(), store.snapshot()?.daily_goal_minutes]).toEqual([true, 480]);
    expect(held.pending.map((p) => p.args[0])).toEqual(['all']);
  });
});

describe('day store', () => {
  it('refuses a second write while one runs, sends nothing for it, and reloads after success', async () => {
    const held = new HeldApi();
    const store = new DayStore(held.asApi(), () => true);
    const first = store.remove(5);
    expect(await store.addPause(1, 2)).toBe(false);
    expect(held.calls).toEqual(['deleteEntry']);
    await held.answer('deleteEntry', null);
    await held.answer('dayReport', dayReport('x'));
    await held.answer('canUndo', 'delete_entry');
    expect(held.pending.map((p) => p.command)).toEqual(['absences']);
    await held.answer('absences', [{ date: '2026-03-28', kind: 'worked', minutes: null }]);
    expect(await first).toBe(true);
    expect([store.undoKind(), store.absence()?.kind, store.busy()]).toEqual(['delete_entry', 'worked', false]);
  });

  it('keeps the report on a failed load; a failed write does not reload, a failed undo does', async () => {
    const held = new HeldApi();
    const store = new DayStore(held.asApi(), () => true);
    const loading = store.load();
    await held.answer('dayReport', dayReport('a'));
    await held.fail('canUndo', 'internal');
    await held.answer('absences', []);
    expect(await loading).toBe(true);
    expect(store.error()).toBeNull();

    const reloading = store.load();
    await held.fail('dayReport', 'db_unavailable');
    expect(await reloading).toBe(false);
    expect([store.report()?.summary, store.error()?.code]).toEqual(['a', 'db_unavailable']);

    const closing = store.closeDay(true);
    expect(held.pending[0].args).toEqual([true]);
    await held.fail('closeDay', 'day_empty');
    expect(await closing).toBe(false);
    expect(held.pending).toHaveLength(0);

    const undoing = store.undo();
    await held.fail('undo', 'undo_stale');
    expect(held.pending.map((p) => p.command)).toEqual(['dayReport']);
    await held.answerDayRead('dayReport', 'b');
    expect(await undoing).toBe(false);
    expect(store.error()?.code).toBe('undo_stale');
  });

  it('edit sends only what changed, then the parent edit; with nothing changed it only reloads', async () => {
    const held = new HeldApi();
    const store = new DayStore(held.asApi(), () => true);
    void store.edit(3, { note: 'x' }, { mondayId: '111', label: null, color: 2 });
    await held.answer('editEntry', null);
    expect(held.pending[0]).toMatchObject({ command: 'editParent', args: ['111', { label: null, color: 2 }] });
    await held.answer('editParent', null);
    await held.answerDayRead('dayReport', 'x');

    held.calls = [];
    const nothing = store.edit(3, {}, null);
    await held.answerDayRead('dayReport', 'x');
    expect(await nothing).toBe(true);
    expect(held.calls).toEqual(['dayReport', 'canUndo', 'absences']);
  });

  it('copies nothing when the summary is empty; the copied mark lasts 2 s after the last copy', async () => {
    vi.useFakeTimers();
    try {
      const held = new HeldApi();
      const store = new DayStore(held.asApi(), () => true);
      expect(await store.copy()).toBe(false);
      expect(held.calls).toEqual([]);
      void store.load();
      await held.answer('dayReport', dayReport('Résumé'));
      const copying = store.copy();
      await held.answer('copyText', null);
      expect(await copying).toBe(true);
      vi.advanceTimersByTime(1_500);
      const second = store.copy();
      await held.answer('copyText', null);
      await second;
      vi.advanceTimersByTime(1_900);
      expect(store.copied()).toBe(true);
      vi.advanceTimersByTime(100);
      expect(store.copied()).toBe(false);
    } finally {
      vi.useRealTimers();
    }
  });

  it('drops an answer that arrives after a reset', async () => {
    const held = new HeldApi();
    const store = new DayStore(held.asApi(), () => true);
    const loading = store.load();
    store.reset();
    await held.answer('dayReport', dayReport('late'));
    expect(await loading).toBe(false);
    expect(store.report()).toBeNull();
  });
});

describe('change event', () => {
  it('reloads nothing while the popover shows; reloads loaded stores while the settings show', async () => {
    const held = new HeldApi();
    let active = false;
    const api = held.asApi();
    const stores = [new SettingsStore(api, () => active), new DayStore(api, () => active), new WeekStore(api, () => active),
      new StatsStore(api, () => active), new CatalogStore(api, () => active)];
    held.emitChanged();
    expect(held.calls).toEqual([]);

    active = true;
    const stats = stores[3] as StatsStore;
    void stats.load();
    held.emitChanged();
    // the stats were never loaded (the first read still runs): no second read; neither week nor catalog
    expect(held.calls.sort()).toEqual(['dayReport', 'settingsSnapshot', 'stats']);
    for (const store of stores) store.dispose();
  });
});

describe('day store panes', () => {
  it('reads and copies the closing figures in the closing pane, and today afresh back in the list', async () => {
    const held = new HeldApi();
    const store = new DayStore(held.asApi(), () => true);
    void store.load();
    await held.answerDayRead('dayReport', 'Total : 3 h 30');
    void store.showSummary();
    expect(store.closing()).toBeNull();
    await held.answerDayRead('closingReport', 'Total : 3 h 00');
    expect([store.report()?.summary, store.closing()?.summary]).toEqual(['Total : 3 h 30', 'Total : 3 h 00']);
    held.emitChanged();
    expect(held.pending.map((p) => p.command)).toEqual(['closingReport']);
    // the list's report, not read again meanwhile, no longer stands for today
    expect(store.report()).toBeNull();
    await held.answerDayRead('closingReport', 'Total : 3 h 00');
    void store.copy();
    expect(held.pending.map((p) => [p.command, p.args])).toEqual([['copyText', ['Total : 3 h 00']]]);
    await held.answer('copyText', null);
    void store.showList();
    expect(held.pending.map((p) => p.command)).toEqual(['dayReport']);
    expect(store.report()).toBeNull();
    await held.answerDayRead('dayReport', 'Total : 3 h 35');
    void store.copy();
    expect(held.pending.map((p) => p.args)).toEqual([['Total : 3 h 35']]);
  });

  it.each([
    ['closing', (store: DayStore) => store.closeDay(true), 'closeDay', null],
    ['declaring', (store: DayStore) => store.declare(), 'markDeclared', null],
    ['looking only', null, null, 'Total : 3 h 30'],
  ] as const)('back in the list after %s in the closing pane, before any change is told', async (_, write, command, kept) => {
    const held = new HeldApi();
    const store = new DayStore(held.asApi(), () => true);
    void store.load();
    await held.answerDayRead('dayReport', 'Total : 3 h 30');
    void store.showSummary();
    await held.answerDayRead('closingReport', 'Total : 3 h 00');
    if (write && command) {
      void write(store);
      await held.answer(command, null);
      await held.answerDayRead('closingReport', 'Total : 3 h 00');
    }
    void store.showList();
    expect(store.report()?.summary ?? null).toBe(kept);
    await held.answerDayRead('dayReport', 'Total : 3 h 00');
    expect(store.report()?.summary).toBe('Total : 3 h 00');
  });
});

describe('week and stats stores', () => {
  it.each([
    ['2026-12-28', 1, '2027-01-04'],
    ['2026-03-02', -1, '2026-02-23'],
    ['2024-02-26', 1, '2024-03-04'],
  ])('moves %s by %i week(s) to %s', (date, weeks, expected) => expect(shiftDate(date, 7 * weeks)).toBe(expected));

  it('shifts from the shown week, and shows the current week again after a reset', async () => {
    const held = new HeldApi();
    const store = new WeekStore(held.asApi(), () => true);
    expect(await store.shift(-1)).toBe(false);
    void store.load();
    await held.answer('weekReport', { start: '2026-03-02', summary: '' } as unknown as WeekReport);
    void store.shift(-1);
    expect(held.pending[0].args).toEqual(['2026-02-23']);
    store.reset();
    expect([store.loaded(), store.loading()]).toEqual([false, false]);
    void store.load();
    expect(held.pending[1].args).toEqual([null]);
  });

  it('adds up moves made while a week loads, and never goes past the current week', async () => {
    const held = new HeldApi();
    const store = new WeekStore(held.asApi(), () => true);
    void store.load();
    await held.answer('weekReport', { start: '2026-03-02', today: '2026-03-04', summary: '' } as unknown as WeekReport);
    expect(await store.shift(1)).toBe(false);
    void store.shift(-1);
    void store.shift(-1);
    void store.shift(1);
    void store.shift(-1);
    expect(held.pending.map((p) => p.args[0])).toEqual(['2026-02-23', '2026-02-16', '2026-02-23', '2026-02-16']);
  });

  it('steps from the current week once “Today” was asked, even before it loads', async () => {
    const held = new HeldApi();
    const store = new WeekStore(held.asApi(), () => true);
    void store.load();
    await held.answer('weekReport', { start: '2026-02-02', today: '2026-03-04', summary: '' } as unknown as WeekReport);
    void store.current();
    expect(await store.shift(1)).toBe(false);
    void store.shift(-1);
    void store.current();
    void store.shift(-2);
    expect(held.pending.map((p) => p.args[0])).toEqual([null, '2026-02-25', null, '2026-02-18']);
  });

  it('keeps the chosen period across a reset, and exports the loaded period once at a time', async () => {
    const held = new HeldApi();
    const store = new StatsStore(held.asApi(), () => true);
    void store.choose('year');
    await held.answer('stats', { start: '2026-01-01', end: '2026-03-28' } as Stats);
    expect(await store.choose('year')).toBe(true);
    expect(held.pending).toHaveLength(0);
    const exporting = store.exportPeriod('csv');
    expect(await store.exportPeriod('json')).toBe(false);
    expect(held.pending[0].args).toEqual(['2026-01-01', '2026-03-28', 'csv']);
    await held.answer('exportPeriod', '/home/demo/Downloads/pendro.csv');
    expect(await exporting).toBe(true);
    expect(store.exported()).toBe('/home/demo/Downloads/pendro.csv');
    store.reset();
    expect([store.range(), store.exported()]).toEqual(['year', null]);
  });

  it('tells a written export that no file manager could show from a failed one', async () => {
    const held = new HeldApi();
    const store = new StatsStore(held.asApi(), () => true);
    void store.load();
    await held.answer('stats', { start: '2026-03-01', end: '2026-03-28' } as Stats);
    const written = '/home/demo/Exports/Pendro_2026-03-01_2026-03-28.csv';
    const outcomes: [object, string | null, string | null][] = [
      [{ code: 'open_failed', message: 'Le gestionnaire de fichiers n’a pas pu s’ouvrir.', path: written }, written, null],
      [{ code: 'export_failed', message: 'x' }, null, 'export_failed'],
    ];
    for (const [refusal, unshown, error] of outcomes) {
      const exporting = store.exportPeriod('csv');
      await held.answer('exportPeriod', refusal, true);
      await exporting;
      expect([store.exported(), store.exportUnshown(), store.error()?.code ?? null]).toEqual([null, unshown, error]);
    }
    void store.exportPeriod('json');
    await held.answer('exportPeriod', '/home/demo/Downloads/pendro.json');
    expect([store.exported(), store.exportUnshown()]).toEqual(['/home/demo/Downloads/pendro.json', null]);
  });
});

describe('a refusal goes once what it said no longer holds, and Retry asks again what was refused', () => {
  const catalog = { projects: [], parents: [], base: [], own: [], main: 'Back' };

  it.each([
    ['catalog', 'catalog', catalog],
    ['day', 'dayReport', dayReport('a')],
  ] as const)('%s store: a load that succeeds drops the failed load’s refusal, never a write’s', async (kind, read, value) => {
    const held = new HeldApi();
    const store = kind === 'catalog' ? new CatalogStore(held.asApi(), () => true) : new DayStore(held.asApi(), () => true);
    const answerRead = async () => {
      await held.answer(read, value);
      if (kind === 'day') {
        await held.answer('canUndo', null);
        await held.answer('absences', []);
      }
    };
    let loading = store.load();
    await held.fail(read, 'db_unavailable');
    expect(await loading).toBe(false);
    expect(store.error()?.code).toBe('db_unavailable');

    // Retry: the load is asked again, and its success takes the busy database's refusal away.
    loading = store.retry();
    await answerRead();
    expect(await loading).toBe(true);
    expect(store.error()).toBeNull();

    // A write's refusal stays over the loads that follow (a change made elsewhere).
    const writing = kind === 'catalog' ? (store as CatalogStore).addBaseSubtask('Back', { form: 'tasks/add-base' }) : (store as DayStore).remove(3);
    await held.fail(kind === 'catalog' ? 'addBaseSubtask' : 'deleteEntry', 'name_taken');
    expect(await writing).toBe(false);
    loading = store.load();
    await answerRead();
    expect(await loading).toBe(true);
    expect(store.error()?.code).toBe('name_taken');
  });

  it('catalog store: Retry sends again the write a busy database refused, with what it sent', async () => {
    const held = new HeldApi();
    const store = new CatalogStore(held.asApi(), () => true);
    const request = { name: 'Site', color: null, goal_minutes: null, folders: [] };
    void store.createProject(request, { form: 'projects/new' });
    await held.fail('createProject', 'db_unavailable');
    expect(store.refusal()?.form).toBe('projects/new');

    const retried = store.retry();
    const sent = held.pending.find((p) => p.command === 'createProject');
    expect(sent?.args).toEqual([request]);
    await held.answer('createProject', null);
    await held.answer('catalog', catalog);
    expect(await retried).toBe(true);
    expect(store.error()).toBeNull();
  });

  it('stats store: Retry of an export a busy database refused exports again; of a failed load, loads', async () => {
    const held = new HeldApi();
    const store = new StatsStore(held.asApi(), () => true);
    let loading = store.load();
    await held.fail('stats', 'db_unavailable');
    expect(await loading).toBe(false);
    loading = store.retry();
    await held.answer('stats', { start: '2026-03-01', end: '2026-03-28' });
    expect(await loading).toBe(true);
    expect(store.error()).toBeNull();

    void store.exportPeriod('csv');
    await held.fail('exportPeriod', 'db_unavailable');
    const exporting = store.retry();
    expect(held.pending.map((p) => p.command)).toEqual(['exportPeriod']);
    expect(held.pending[0].args).toEqual(['2026-03-01', '2026-03-28', 'csv']);
    await held.answer('exportPeriod', '/home/demo/Downloads/pendro.csv');
    expect(await exporting).toBe(true);
    expect(store.error()).toBeNull();
  });

  it('settings store: a read that succeeds drops a failed read’s refusal, any code; a status read’s stays until its own read', async () => {
    const held = new HeldApi();
    const store = new SettingsStore(held.asApi(), () => true);
    let reading = store.reload();
    await held.fail('settingsSnapshot', 'internal');
    expect(await reading).toBe(false);
    reading = store.reload();
    await held.answer('settingsSnapshot', settingsSnap(420));
    expect(await reading).toBe(true);
    expect(store.error()).toBeNull();

    reading = store.loadClaude();
    await held.fail('settingsSnapshot', 'internal');
    expect(store.error()?.code).toBe('internal');
    await held.answer('settingsSnapshot', settingsSnap(420));
    await reading;
    expect(store.error()?.code).toBe('internal');
  });

  it('settings store: a write whose tab was left while it ran is told on no tab', async () => {
    const held = new HeldApi();
    const store = new SettingsStore(held.asApi(), () => true);
    const writing = store.set('daily_goal_minutes', '480');
    store.tabLeft();
    await held.fail('setSetting', 'invalid_setting');
    await held.answer('settingsSnapshot', settingsSnap(420));
    expect(await writing).toBe(false);
    expect(store.error()).toBeNull();

    // The next write, made on the tab shown, tells its refusal there.
    const again = store.set('daily_goal_minutes', '480');
    await held.fail('setSetting', 'invalid_setting');
    await held.answer('settingsSnapshot', settingsSnap(420));
    expect(await again).toBe(false);
    expect(store.error()?.code).toBe('invalid_setting');
  });
});
