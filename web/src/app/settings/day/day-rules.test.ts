import type { DayReport, Lot } from '../../bridge/wire';
import { formatHm } from '../../format';
import { TEXTS_EN, TEXTS_FR, translator } from '../../i18n';
import { buildDayReport } from '../../preview/demo-reports';
import { breakdownGroups } from './breakdown';
import { checkLine, closingEnd } from './day-summary.component';
import { isUndoKey } from './day-tab.component';
import { dayOverview, dayRows, goalText, lotGroups, offBanner, slotsText } from './day-format';
import { addRequestOf, checkAbsenceDraft, checkBreakSpan, checkEditSpan, checkEntryDraft, checkSpan, editRefusal, editRequestOf, EMPTY_ENTRY_DRAFT, formatLength } from './entry-rules';

const t = translator(TEXTS_EN);
const DATE = '2026-03-28';
const at = (h: number, m = 0) => new Date(2026, 2, 28, h, m).getTime() / 1000;
const lot: Lot = { id: 4, parent_monday_id: '111', parent_label: 'Tunnel', subtask: 'Front', subtask_monday_id: null, name: null, parent_color: null };

describe('entry input rules', () => {
  it.each([
    ['9h', '9h30', { ok: true, from: at(9), to: at(9, 30) }],
    ['10:00', '10:00', { ok: false, reason: 'end-before-start' }],
    ['25:00', '10:00', { ok: false, reason: 'bad-start' }],
    ['09:00', 'soon', { ok: false, reason: 'bad-end' }],
  ])('checkSpan(%j, %j)', (start, end, expected) => expect(checkSpan(start, end, DATE)).toEqual(expected));

  // A break stays within its day: it may end at that night's midnight, and an end that reads as
  // the next morning is told so rather than as an end before the start.
  it.each([
    ['23:00', '00:30', { ok: false, reason: 'past-midnight' }],
    ['18:00', '2h', { ok: false, reason: 'past-midnight' }],
    ['23:30', '00:00', { ok: true, from: at(23, 30), to: at(24) }],
    ['14:00', '13:00', { ok: false, reason: 'end-before-start' }],
    ['00:00', '00:00', { ok: false, reason: 'end-before-start' }],
    ['12:00', '12:45', { ok: true, from: at(12), to: at(12, 45) }],
    ['12:00', 'soon', { ok: false, reason: 'bad-end' }],
  ])('checkBreakSpan(%j, %j)', (start, end, expected) => expect(checkBreakSpan(start, end, DATE)).toEqual(expected));

  it('needs a name or an ID; a name alone names the lot and an empty subtask goes to the main one', () => {
    expect(checkEntryDraft({ ...EMPTY_ENTRY_DRAFT, start: '9h', end: '10h' }, DATE)).toEqual({ ok: false, reason: 'need-parent-or-name' });
    expect(addRequestOf({ ...EMPTY_ENTRY_DRAFT, parentName: ' Réunion ', subtask: '  ' }, 1, 2)).toEqual({
      parent_monday_id: null, parent_label: null, name: 'Réunion', subtask: null, from: 1, to: 2,
    });
    expect(addRequestOf({ ...EMPTY_ENTRY_DRAFT, parentName: 'Tunnel', parentId: '111', subtask: 'Back' }, 1, 2)).toMatchObject({
      parent_monday_id: '111', parent_label: 'Tunnel', name: null, subtask: 'Back',
    });
    expect([formatLength(30 * 60), formatLength(65 * 60 + 29), formatLength(59 * 60 + 31)]).toEqual(['30\u00a0min', '1\u00a0h\u00a005', '1\u00a0h\u00a000']);
  });

  it('edits send only what changed; a colour change becomes a parent edit', () => {
    const entry = { start: at(9), end: at(10), note: null, lot };
    const form = { start: '09:00', end: '10:00', note: 'Daily', name: 'Tunnel', taskId: '111', subtask: 'Front', color: null };
    expect(editRequestOf(entry, form, at(9), at(10))).toEqual({ changes: { note: 'Daily' }, parent: null });
    expect(editRequestOf(entry, { ...form, note: '', color: 3 }, at(9), at(10))).toEqual({
      changes: {}, parent: { mondayId: '111', label: 'Tunnel', color: 3 },
    });
    expect(editRequestOf(entry, { ...form, note: '', taskId: '', name: 'Support' }, at(9), at(10, 15)).changes).toEqual({
      to: at(10, 15), parent_monday_id: '', parent_label: '', name: 'Support', subtask: 'Front',
    });
    expect(editRefusal({ ...form, taskId: 'A B' }, entry, DATE)).toEqual({ key: 'error.invalid_monday_id', field: 'taskId' });
    expect(editRefusal({ ...form, taskId: '', name: ' ' }, entry, DATE)).toEqual({ key: 'day.dialog.needParent', field: 'name' });
  });

  describe('an entry of 40 s (14:18:10 → 14:18:50)', () => {
    const short = { start: at(14, 18) + 10, end: at(14, 18) + 50, note: null, lot };
    const form = { start: '14:18', end: '14:18', note: '', name: 'Tunnel', taskId: '111', subtask: 'Front', color: null };

    it.each([
      ['kept as shown', '14:18', '14:18', { ok: true, from: short.start, to: short.end }],
      ['a later end typed', '14:18', '14:20', { ok: true, from: short.start, to: at(14, 20) }],
      ['an earlier start typed', '14:10', '14:18', { ok: true, from: at(14, 10), to: short.end }],
      ['an end typed before the kept start', '14:18', '14:17', { ok: false, reason: 'end-before-start' }],
      ['both typed as the same minute', '9:00', '09:00', { ok: false, reason: 'end-before-start' }],
      ['an unreadable end', '14:18', 'soon', { ok: false, reason: 'bad-end' }],
    ])('%s', (_, start, end, expected) => expect(checkEditSpan({ start, end }, short, DATE)).toEqual(expected));

    it('opens without a refusal and saves a new note without touching its times', () => {
      expect(editRefusal(form, short, DATE)).toBeNull();
      const span = checkEditSpan(form, short, DATE);
      expect(span.ok && editRequestOf(short, { ...form, note: 'Appel' }, span.from, span.to)).toEqual({ changes: { note: 'Appel' }, parent: null });
    });
  });

  it.each([
    [{ mode: 'day', date: '2026-02-30' }, 'bad-date'],
    [{ mode: 'range', date: '2026-01-01', to: '2027-01-01' }, 366],
    [{ mode: 'range', date: '2026-01-01', to: '2027-01-02' }, 'too-long'],
    [{ mode: 'range', date: '2026-01-05', to: '2026-01-04' }, 'bad-range'],
    [{ mode: 'half', date: '2026-01-05', duration: '0h00' }, 'bad-duration'],
    [{ mode: 'half', date: '2026-01-05', duration: '24h' }, 'bad-duration'],
    [{ mode: 'half', date: '2026-01-05', duration: '3h30' }, 1],
  ] as const)('absence %j gives %j', (draft, expected) => {
    const result = checkAbsenceDraft({ kind: 'leave', to: '', duration: '', ...draft });
    expect(result.ok ? result.days : result.reason).toBe(expected);
  });
});

describe('day figures', () => {
  const report = (total: number, goal: number) => ({ total, goal_minutes: goal, start: null, end: null, pauses: 0 }) as unknown as DayReport;

  it('judges the goal on whole minutes and the percent on exact seconds', () => {
    const o = dayOverview(report(28_799, 480));
    expect([o.left, o.percent]).toEqual([{ kind: 'left', seconds: 60 }, 100]);
    expect(goalText(o.left, true, t)).toBe('0\u00a0h\u00a001 left to reach your daily goal');
    expect(goalText(dayOverview(report(3600, 0)).left, true, t)).toBe('No daily goal (Settings › General)');
  });

  it.each([
    ['a whole-day leave', { kind: 'leave', name: null, minutes: null }, 0, null, 'Leave', 'This day does not count toward the goal.'],
    ['a public holiday', { kind: 'holiday', name: 'Easter Monday', minutes: null }, 0, null, 'Public holiday · Easter Monday',
      'This day does not count toward the goal.'],
    ['a holiday worked (a work day with its full goal)', null, 420, 'worked', 'Holiday worked', 'This day counts toward the goal like any work day.'],
    ['a part-day leave, which lowers the goal', { kind: 'leave', name: null, minutes: 150 }, 270, null, 'Leave · 2\u00a0h\u00a030',
      '2\u00a0h\u00a030 is taken off today’s goal.'],
    ['a part-day time off in lieu that covers the whole goal', { kind: 'recovery', name: null, minutes: 480 }, 0, null,
      'Time off in lieu · 8\u00a0h\u00a000', 'This day does not count toward the goal.'],
  ] as const)('the banner of %s says how the day counts', (_, off, goal, absence, text, hint) => {
    const day = { ...report(0, goal), off } as DayReport;
    expect(offBanner(day, absence ? { date: DATE, kind: absence, minutes: null } : null, t)).toMatchObject({ text, hint });
  });

  it('groups three pieces of a lot into one line, oldest first, the open ones not counted', () => {
    const entry = (id: number, h: number, end: number | null) => ({ id, lot, start: at(h), end, removed: false, note: null });
    const groups = lotGroups(dayRows([entry(1, 9, at(10)), entry(2, 13, at(14)), entry(3, 11, at(12)), { ...entry(9, 8, at(9)), removed: true }]));
    expect(groups.map((g) => [g.pieces.map((p) => p.id), g.seconds, g.latest])).toEqual([[[1, 3, 2], 3 * 3600, 2]]);
    expect(slotsText(groups[0].pieces, t)).toBe('09:00 → 14:00 · 3 slots');
  });

  it('lists items without ID after the parent tasks, with shares of the lines total', () => {
    const groups = breakdownGroups({
      lines: [{ monday_id: '111', label: 'Tunnel', subtasks: [['Front', 2700], ['Back', 900]], total: 3600 }],
      no_id: [{ name: 'Réunion', secs: 1000, rounded: 1800, entries: [] }],
      lines_total: 5400,
    });
    expect(groups.map((g) => [g.id, g.label, g.share, g.lines.map((l) => l.share)])).toEqual([
      ['111', 'Tunnel', 67, [75, 25]], [null, 'Réunion', 33, []],
    ]);
  });
});

describe('closing pane without a rounding step', () => {
  const T = 1_788_760_800;
  const of = (id: number, over: Partial<Lot>): Lot => ({ ...lot, id, parent_label: null, ...over });
  const report = buildDayReport('2026-09-07', 'open', [
    { id: 1, lot: of(1, { parent_monday_id: 'T-1', subtask: 'Front' }), start: T, end: T + 4480, note: null },
    { id: 2, lot: of(2, { parent_monday_id: 'T-1', subtask: 'Back' }), start: T + 4800, end: T + 6029, note: null },
    { id: 3, lot: of(3, { parent_monday_id: 'T-2', subtask: 'Revue' }), start: T + 7200, end: T + 7220, note: null },
    { id: 4, lot: of(4, { parent_monday_id: null, subtask: null, name: 'Réunion' }), start: T + 14400, end: T + 17090, note: null },
  ], 0);
  const minutes = (hm: string) => { const [h, m] = hm.split(' h '); return Number(h) * 60 + Number(m); };

  it('shows lines whose minutes add up to the lines total', () => {
    const groups = breakdownGroups(report);
    expect(groups.map((g) => formatHm(g.seconds))).toEqual(['1\u00a0h\u00a035', '0\u00a0h\u00a000', '0\u00a0h\u00a045']);
    expect(groups.reduce((sum, g) => sum + minutes(formatHm(g.seconds)), 0)).toBe(minutes(formatHm(report.lines_total)));
    for (const g of groups) if (g.lines.length) expect(g.lines.reduce((sum, l) => sum + minutes(formatHm(l.seconds)), 0)).toBe(minutes(formatHm(g.seconds)));
  });

  it.each([
    [TEXTS_EN, 'Sum matches the bounds: 4\u00a0h\u00a044 − 2\u00a0h\u00a024 = 2\u00a0h\u00a020'],
    [TEXTS_FR, 'Le total colle aux bornes\u00a0: 4\u00a0h\u00a044 − 2\u00a0h\u00a024 = 2\u00a0h\u00a020'],
  ])('says the sum matches when the lines and the tracked time read the same', (texts, text) => {
    expect(checkLine(report, translator(texts))).toEqual({ ok: true, text });
  });
});

describe('closing pane check line', () => {
  const T = 1_788_760_800;
  const named = (id: number, name: string): Lot => ({ ...lot, id, parent_monday_id: null, parent_label: null, subtask: null, name });
  const day = (rounding: number, ...spans: [number, number][]) =>
    buildDayReport('2026-09-07', 'open', spans.map(([from, to], i) => ({ id: i + 1, lot: named(i + 1, `Lot ${i}`), start: T + from, end: T + to, note: null })), rounding);

  it.each([
    ['one entry of 1 h 14 min 05 s, no step', day(0, [0, 4445]), true, 'Sum matches the bounds: 1\u00a0h\u00a014 − 0\u00a0h\u00a000 = 1\u00a0h\u00a014'],
    ['a 15 min step that leaves the tracked time as it reads', day(15, [0, 3620]), true, 'Sum matches the bounds: 1\u00a0h\u00a000 − 0\u00a0h\u00a000 = 1\u00a0h\u00a000'],
    ['two entries of 40 s taken to a minute each', day(0, [0, 40], [100, 140]), false,
      'Durations rounded to the minute: the lines add up to 0\u00a0h\u00a002, tracked time is 0\u00a0h\u00a001.'],
    ['a 15 min step that rounds up', day(15, [0, 4200]), false, 'Durations rounded to 15\u00a0min: the lines add up to 1\u00a0h\u00a015, tracked time is 1\u00a0h\u00a010.'],
  ])('%s', (_, report, ok, text) => {
    expect(checkLine(report, t)).toEqual({ ok, text });
  });

  it('warns in French only when the figures differ', () => {
    expect(checkLine(day(5, [0, 4200], [4500, 4560]), translator(TEXTS_FR))).toEqual({
      ok: false, text: 'Durées arrondies à 5\u00a0min\u00a0: les lignes font 1\u00a0h\u00a015, le temps chronométré 1\u00a0h\u00a011.',
    });
  });
});

describe('where closing ends the running lot', () => {
  const pause = (id: number, from: number, to: number) => ({ id, from, to });
  it.each([
    ['now, without a break', at(9), [], at(12, 30), null],
    ['where the break under way began', at(9), [pause(1, at(12), at(13))], at(12, 30), at(12)],
    ['now, before a break to come', at(9), [pause(1, at(12), at(13))], at(11, 30), null],
    ['now, when the lot began inside the break', at(12, 10), [pause(1, at(12), at(13))], at(12, 30), null],
    ['now, once the break was applied and the lot went on', at(13), [pause(2, at(16), at(17))], at(14), null],
    ['where the first of touching breaks began', at(9), [pause(2, at(12, 30), at(13)), pause(1, at(12), at(12, 30))], at(12, 45), at(12)],
    ['where the first began, the next beginning right now', at(9), [pause(1, at(12), at(12, 30)), pause(2, at(12, 30), at(13))], at(12, 30), at(12)],
  ])('%s', (_, openStart, planned, now, expected) => expect(closingEnd(openStart, planned, now)).toBe(expected));
});

describe('undo key', () => {
  const input = document.createElement('input');
  const body = document.body;
  it.each([
    [{ key: 'z', metaKey: true }, body, true],
    [{ key: 'z', ctrlKey: true }, body, true],
    [{ key: 'Z', metaKey: true, shiftKey: true }, body, false],
    [{ key: 'z', metaKey: true }, input, false],
    [{ key: 'z' }, body, false],
  ] as const)('%j', (init, target, expected) => {
    const e = new KeyboardEvent('keydown', init);
    Object.defineProperty(e, 'target', { value: target });
    expect(isUndoKey(e)).toBe(expected);
  });
});
