import { dayKindOf, dayGoalSeconds, frenchHolidays } from './holidays';
import { PreviewApi } from './preview-api';
import { previewScenario, settingsTabOf } from './scenarios';
import { timerLaunchTimes } from './store-scenario';

describe('frenchHolidays', () => {
  it('places the moving holidays of 2026', () => {
    const holidays = Object.fromEntries(frenchHolidays(2026).map((h) => [h.name, h.date]));
    expect(holidays['Lundi de Pâques']).toBe('2026-04-06');
    expect(holidays['Ascension']).toBe('2026-05-14');
    expect(holidays['Lundi de Pentecôte']).toBe('2026-05-25');
    expect(frenchHolidays(2026)).toHaveLength(11);
  });

  it.each([
    ['a Saturday', '2026-03-28', 'weekly', [], { kind: 'rest' }],
    ['a holiday', '2026-07-14', 'weekly', [], { kind: 'holiday', name: 'Fête nationale' }],
    ['a holiday worked', '2026-07-14', 'weekly', [{ date: '2026-07-14', kind: 'worked' as const, minutes: null }], null],
    ['a partial leave', '2026-03-26', 'weekly', [{ date: '2026-03-26', kind: 'leave' as const, minutes: 210 }], { kind: 'leave', minutes: 210 }],
    ['a biweekly Friday of an even week', '2026-01-09', 'biweekly:5', [], { kind: 'rest' }],
    ['a biweekly Friday of an odd week', '2026-01-16', 'biweekly:5', [], null],
    ['a biweekly-odd Friday of an odd week', '2026-01-16', 'biweekly-odd:5', [], { kind: 'rest' }],
    ['an unreadable pattern', '2026-01-09', 'biweekly:8', [], null],
  ])('dayKindOf: %s', (_name, date, pattern, absences, expected) => {
    expect(dayKindOf(date, [1, 2, 3, 4, 5], pattern, absences)).toEqual(expected);
  });

  it('lowers the goal by a partial leave and drops it on an off day', () => {
    expect(dayGoalSeconds(420, { kind: 'leave', minutes: 210 })).toBe(210 * 60);
    expect(dayGoalSeconds(420, { kind: 'leave', minutes: null })).toBe(0);
    expect(dayGoalSeconds(420, null)).toBe(420 * 60);
  });
});

describe('scenarios', () => {
  it('reads the scenario only outside the shell and only when known', () => {
    expect(previewScenario('?scenario=quit', false)).toBe('quit');
    expect(previewScenario('?scenario=quit', true)).toBeNull();
    expect(previewScenario('?scenario=nope', false)).toBeNull();
  });

  it.each([
    ['running', null], ['day-closed', 'day'], ['settings-ai-on', 'general'], ['updates-ready', 'updates'],
    ['about-rate', 'about'], ['projects', 'projects'], ['projects-picker', null], ['whatsnew', 'whatsnew'],
  ] as const)('%s opens the tab %s', (scenario, tab) => {
    expect(settingsTabOf(scenario)).toBe(tab);
  });
});

describe('PreviewApi', () => {
  const NOW = new Date(2026, 2, 26, 15, 0, 0).getTime();
  let now = NOW;
  const clock = () => now;
  beforeEach(() => (now = NOW));

  it('fails every read after the first and every write on a locked database', async () => {
    const api = new PreviewApi('error-locked', clock, 0);
    expect((await api.snapshot()).status.state).toBe('running');
    await expect(api.snapshot()).rejects.toMatchObject({ code: 'db_unavailable' });
    await expect(api.pause()).rejects.toMatchObject({ code: 'db_unavailable' });
    await expect(api.catalog()).rejects.toMatchObject({ code: 'db_unavailable' });
  });

  it('moves a ringing countdown to 15 minutes from now', async () => {
    const api = new PreviewApi('timer-ringing', clock, 0);
    const before = await api.snapshot();
    expect(before.status.state === 'running' && before.status.until! < before.server_time).toBe(true);
    await api.extendTimer(15);
    const after = await api.snapshot();
    expect(after.status.state === 'running' && after.status.until).toBe(after.server_time + 900);
  });

  it('pauses with the countdown left and resumes with it', async () => {
    const api = new PreviewApi('timer-running', clock, 0);
    await api.pause();
    const paused = (await api.snapshot()).status;
    expect(paused).toMatchObject({ state: 'paused', remaining: 1067 });
    now += 600_000;
    await api.resume();
    const resumed = await api.snapshot();
    expect(resumed.status.state === 'running' && resumed.status.until).toBe(resumed.server_time + 1067);
  });

  it('refuses state moves as the native side does, and emits changed after a change', async () => {
    const api = new PreviewApi('paused', clock, 0);
    let changes = 0;
    api.onChanged(() => changes++);
    await expect(api.pause()).rejects.toMatchObject({ code: 'nothing_running' });
    await expect(api.start({ parent_monday_id: '1', parent_label: null, name: null, subtask: null, subtask_monday_id: null, at: null, until: null })).rejects.toMatchObject({ code: 'already_running' });
    expect(changes).toBe(0);
    await api.stop();
    expect(changes).toBe(1);
    expect((await api.snapshot()).status.state).toBe('idle');
  });

  it('refuses to switch to the running lot', async () => {
    const api = new PreviewApi('running', clock, 0);
    const { status } = await api.snapshot();
    if (status.state !== 'running') throw new Error('running expected');
    const request = { parent_monday_id: status.lot.parent_monday_id, parent_label: null, name: null, subtask: status.lot.subtask, subtask_monday_id: null, at: null, until: null };
    await expect(api.switch(request)).rejects.toMatchObject({ code: 'same_lot' });
  });

  it('gives the picker scenarios three projects, the first one current', async () => {
    const catalog = await new PreviewApi('projects-picker-running', clock, 0).catalog();
    expect(catalog.projects.map((p) => p.current)).toEqual([true, false, false]);
    expect(catalog.projects.every((p) => p.color != null)).toBe(true);
  });

  it('asks to quit three delays after the subscription in the quit scenario', async () => {
    vi.useFakeTimers();
    const api = new PreviewApi('quit', clock, 80);
    let asked = false;
    api.onQuitRequested(() => (asked = true));
    vi.advanceTimersByTime(239);
    expect(asked).toBe(false);
    vi.advanceTimersByTime(1);
    expect(asked).toBe(true);
    vi.useRealTimers();
  });

  it('cuts a planned pause out of the running entry once it has passed', async () => {
    const api = new PreviewApi('running', clock, 0);
    const from = Math.floor(now / 1000) + 60;
    await api.addPause(from, from + 600);
    now += 900_000;
    const today = (await api.snapshot()).today;
    expect(today.planned_pauses).toEqual([]);
    expect(today.pause_spans.some((span) => span.from === from && span.to === from + 600)).toBe(true);
  });

  it('goes on after midnight in an entry of the new day, as the native settle step does', async () => {
    now = new Date(2026, 2, 26, 23, 50, 0).getTime();
    const api = new PreviewApi('running', clock, 0);
    const before = await api.snapshot();
    expect(before.status.state).toBe('running');
    now = new Date(2026, 2, 27, 0, 10, 0).getTime();
    const after = await api.snapshot();
    const midnight = new Date(2026, 2, 27).getTime() / 1000;
    expect(after.today.date).toBe('2026-03-27');
    expect(after.today.entries.map((e) => [e.start, e.end])).toEqual([[midnight, null]]);
    expect(after.status.state === 'running' && after.status.since).toBe(midnight);
    expect(after.today.total).toBe(600);
  });

  it('counts in the statistics the same past days the week shows', async () => {
    const api = new PreviewApi('stats', clock, 0);
    const week = await api.weekReport('2026-03-16');
    const stats = await api.stats('30d');
    for (const day of week.days) {
      const counted = stats.days.find((d) => d.date === day.date);
      expect(counted?.total, day.date).toBe(day.total);
    }
  });

  it('names a Linux system and a Linux data folder', async () => {
    const api = new PreviewApi('about', clock, 0);
    expect((await api.systemInfo()).os).toMatch(/Linux/);
    expect(await api.revealDatabase()).toMatch(/^~\/\.local\/share\//);
  });
});

describe('timer-launch start form', () => {
  it.each([
    [new Date(2026, 2, 26, 15, 0).getTime(), '14:48', '16:00'],
    [new Date(2026, 2, 26, 23, 20).getTime(), '23:08', '23:59'],
    [new Date(2026, 2, 26, 0, 5).getTime(), '00:00', '01:05'],
    [new Date(2026, 2, 26, 23, 58, 30).getTime(), '23:46', ''],
  ])('at %i starts at %s and ends at %s, within the day', (at, time, until) => expect(timerLaunchTimes(at)).toEqual({ time, until }));
});

describe('finished demo days', () => {
  it.each([
    [new Date(2026, 2, 26, 0, 10).getTime(), 'day-closed', 3],
    [new Date(2026, 2, 26, 0, 10).getTime(), 'day-resumed', 6],
    [new Date(2026, 2, 26, 15, 0).getTime(), 'day-closed', 3],
  ] as const)('at %i keep the whole day of %s after midnight', async (at, scenario, count) => {
    const api = new PreviewApi(scenario, () => at, 0);
    const today = (await api.snapshot()).today;
    expect(today.entries.filter((e) => !e.removed)).toHaveLength(count);
    expect((await api.dayReport()).lines.length).toBeGreaterThan(0);
  });
});
