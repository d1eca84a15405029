import type { Lot, Today, TodayEntry } from '../bridge/wire';
import { isStopShortcut, SECRET_SEQUENCE, SecretSequence } from './keys';
import { introUsedKey, lastUsedKey, launchInfo, sameShownRows, shortFolder, todayRows } from './popover-format';

const lot = (id: number): Lot => ({
  id, parent_monday_id: `T${id}`, parent_label: null, subtask: null, subtask_monday_id: null, name: null, parent_color: null,
});
const entry = (id: number, lotId: number, start: number, end: number | null, removed = false): TodayEntry => ({
  id, lot: lot(lotId), start, end, removed, note: null,
});
const today = (entries: TodayEntry[]): Today => ({
  date: '2026-03-10', status: 'open', entries, start: null, end: null, pauses: 0, pause_spans: [], planned_pauses: [], total: 0,
});
const h = (hours: number) => hours * 3600;

describe('todayRows', () => {
  it('makes one row per lot spanning its stretches, the open row first, then the latest end', () => {
    const { rows, total } = todayRows(
      today([
        entry(3, 1, h(11), h(11.5)),
        entry(1, 1, h(9), h(10)),
        entry(2, 2, h(10), h(10.75)),
        entry(9, 2, h(8), h(8.5), true),
        entry(4, 3, h(12), null),
      ]),
      600,
    );
    expect(rows.map((r) => [r.lot.id, r.id, r.start, r.end, r.open, r.seconds])).toEqual([
      [3, 4, h(12), null, true, 600],
      [1, 3, h(9), h(11.5), false, h(1.5)],
      [2, 2, h(10), h(10.75), false, h(0.75)],
    ]);
    expect(total).toBe(600 + h(2.25));
  });

  it('orders rows with the same end by start, latest first', () => {
    const { rows } = todayRows(today([entry(1, 1, h(8), h(10)), entry(2, 2, h(9), h(10))]), 0);
    expect(rows.map((r) => r.lot.id)).toEqual([2, 1]);
  });

  it('shows the same list while the running lot stays within its minute', () => {
    const day = today([entry(1, 1, h(8), h(10)), entry(2, 2, h(10), null)]);
    const at = (seconds: number) => todayRows(day, seconds);
    expect(sameShownRows(at(600), at(659))).toBe(true);
    expect(sameShownRows(at(659), at(660))).toBe(false);
    expect(sameShownRows(at(600), todayRows(today([entry(1, 1, h(8), h(10)), entry(2, 2, h(10), h(10.2))]), 600))).toBe(false);
  });
});

describe('shortFolder and launchInfo', () => {
  it.each([
    ['/home/ana', '/home/ana/', '~'],
    ['/home/ana/code/shop', '/home/ana', '~/code/shop'],
    ['/home/ana/code/shop/web/', '/home/ana', '~/shop/web'],
    ['/srv/data/projects/site', '/home/ana', '…/projects/site'],
    ['/home/anabel/x', '/home/ana', '…/anabel/x'],
    ['~/code/shop-api', '/home/ana', '~/code/shop-api'],
    ['~/', '', '~'],
  ])('%s under home %s shows %s', (dir, home, expected) => expect(shortFolder(dir, home)).toBe(expected));

  it('names the assistant that launched the lot', () => {
    expect(launchInfo('claude-code', 5, null, '/h')).toEqual({ key: 'launch.claudeCode', assistant: true, start: 5, folder: null });
    expect(launchInfo(null, 5, '/h', '/h')).toMatchObject({ key: 'launch.manual', assistant: false, folder: '~' });
  });
});

describe('lastUsedKey', () => {
  const now = new Date(2026, 2, 10, 9, 0).getTime();
  const at = (d: number, hour: number) => new Date(2026, 2, d, hour).getTime() / 1000;
  it.each([
    [null, null],
    [at(10, 1), { key: 'projectIntro.usedToday' }],
    [at(9, 23), { key: 'projectIntro.usedYesterday' }],
    [at(6, 12), { key: 'projectIntro.usedDays', days: 4 }],
    [at(11, 12), { key: 'projectIntro.usedToday' }],
  ])('last used %s gives %j', (lastUsed, expected) => expect(lastUsedKey(lastUsed, now)).toEqual(expected));
});

describe('introUsedKey', () => {
  const now = new Date(2026, 2, 10, 9, 0).getTime();
  const at = (d: number, hour: number) => new Date(2026, 2, d, hour).getTime() / 1000;
  const project = (id: number, current: boolean, lastUsedAt: number | null) =>
    ({ id, name: `P${id}`, is_default: false, current, archived: false, color: null, goal_minutes: null, folders: [], today_seconds: 0, last_used_at: lastUsedAt });

  it.each([
    ['the current project, used last', [project(1, true, at(9, 17)), project(2, false, at(6, 12))], [{ key: 'projectIntro.last' }, { key: 'projectIntro.usedDays', days: 4 }]],
    ['another used since the current one', [project(1, true, at(6, 12)), project(2, false, at(9, 17))], [{ key: 'projectIntro.usedDays', days: 4 }, { key: 'projectIntro.last' }]],
    ['a current project never used', [project(1, true, null), project(2, false, at(9, 17))], [null, { key: 'projectIntro.last' }]],
    ['no project ever used', [project(1, true, null), project(2, false, null)], [null, null]],
  ] as const)('%s', (_, projects, expected) => {
    expect(projects.map((p) => introUsedKey(p, projects, now))).toEqual(expected);
  });
});

describe('popover keys', () => {
  const key = (init: KeyboardEventInit) => new KeyboardEvent('keydown', init);
  it.each([
    [{ key: 's', ctrlKey: true }, true],
    [{ key: 'S', metaKey: true }, true],
    [{ key: '.', ctrlKey: true }, true],
    [{ key: ';', code: 'Comma', ctrlKey: true, shiftKey: true }, true],
    [{ key: ';', code: 'Semicolon', ctrlKey: true, shiftKey: true }, false],
    [{ key: 's' }, false],
  ])('isStopShortcut(%j) is %s', (init, expected) => expect(isStopShortcut(key(init))).toBe(expected));

  it('unlocks after the whole sequence, restarts on a wrong key and resets on a modifier', () => {
    const seq = new SecretSequence();
    const press = (k: string, mods: Partial<KeyboardEvent> = {}) => seq.press({ key: k, metaKey: false, ctrlKey: false, altKey: false, ...mods });
    expect(SECRET_SEQUENCE.length).toBe(13);
    expect(press('Enter')).toBeNull();
    press(SECRET_SEQUENCE[0]);
    press('x');
    expect(seq.progress).toBe(0);
    press(SECRET_SEQUENCE[0]);
    press(SECRET_SEQUENCE[1]);
    press(SECRET_SEQUENCE[2]);
    press(SECRET_SEQUENCE[0]);
    expect(seq.progress).toBe(1);
    press(SECRET_SEQUENCE[1], { ctrlKey: true });
    expect(seq.progress).toBe(0);
    const results = SECRET_SEQUENCE.map((k) => press(k.length === 1 ? k.toUpperCase() : k));
    expect(results.at(-1)).toBe(true);
    expect(results.slice(0, -1).every((r) => r === false)).toBe(true);
    expect(seq.progress).toBe(0);
  });
});
