import { Lot, RecentLot } from '../bridge/wire';
import {
  badName, badTaskId, chooseRestMode, CLOSE_REMINDER_CHOICES, colorIndex, formatClock, formatCountdown,
  formatHm, formatHmColon, formatMinutes, formatTimeOfDay, GOAL_CHOICES, isTaskId, localDateOf, lotColor,
  lotSummary, lotTitle, parentColor, parseTimeOfDay, readRestPattern, recentParents, recentResumes,
  sortedWithCurrent, subtaskPick, timeOnDay, toggleRestDay, toggleWorkDay, weekdayLabels, writeRestPattern,
} from './index';

const lot = (over: Partial<Lot> = {}): Lot => ({
  id: 1, parent_monday_id: null, parent_label: null, subtask: null, subtask_monday_id: null,
  name: null, parent_color: null, ...over,
});
const recent = (l: Lot, current = false): RecentLot => ({ lot: l, last_end: 0, today_total: 0, current });

describe('duration formats', () => {
  it.each([
    [formatHm, 59, '0\u00a0h\u00a000'], [formatHm, 3600, '1\u00a0h\u00a000'], [formatHm, -5, '0\u00a0h\u00a000'], [formatHm, 36000 + 59 * 60 + 59, '10\u00a0h\u00a059'],
    [formatHmColon, 3900, '1:05'], [formatHmColon, -1, '0:00'],
    [formatClock, 3661.9, '01:01:01'], [formatClock, 360000, '100:00:00'], [formatClock, -3, '00:00:00'],
    [formatCountdown, 3599, '59:59'], [formatCountdown, 3600, '1:00:00'], [formatCountdown, -10, '00:00'],
    [formatMinutes, 60, '1\u00a0h'], [formatMinutes, 90, '1\u00a0h\u00a030'], [formatMinutes, 45, '45\u00a0min'], [formatMinutes, 605, '10\u00a0h\u00a005'],
  ] as const)('%o of %d gives %s', (fn, input, expected) => {
    expect(fn(input)).toBe(expected);
  });

  it('writes local clock times and dates', () => {
    const at = new Date(2026, 2, 5, 7, 4, 59);
    expect(formatTimeOfDay(at.getTime() / 1000)).toBe('07:04');
    expect(localDateOf(at.getTime())).toBe('2026-03-05');
  });
});

describe('typed clock times', () => {
  it.each([
    ['9:30', { hours: 9, minutes: 30 }], ['09:30', { hours: 9, minutes: 30 }], ['9h30', { hours: 9, minutes: 30 }],
    ['9 H 30', { hours: 9, minutes: 30 }], ['9h', { hours: 9, minutes: 0 }], [' 7h ', { hours: 7, minutes: 0 }],
    ['23:59', { hours: 23, minutes: 59 }],
    ['930', null], ['9:3', null], ['24:00', null], ['9.30', null], ['7h5', null], ['12:60', null], ['', null],
  ])('%j reads as %j', (text, expected) => {
    expect(parseTimeOfDay(text)).toEqual(expected);
  });

  it('places a time on the reference day with zero seconds', () => {
    const ref = new Date(2026, 5, 10, 14, 33, 21).getTime();
    expect(timeOnDay('9h05', ref)).toBe(new Date(2026, 5, 10, 9, 5, 0).getTime() / 1000);
    expect(timeOnDay('9.05', ref)).toBeNull();
  });
});

describe('task IDs and names', () => {
  it.each([
    ['ABC-12', true], ['a._#:/-9', true], ['x'.repeat(40), true], ['x'.repeat(41), false], ['', false], ['AB 12', false], ['é1', false],
  ])('isTaskId(%j) is %s', (text, expected) => expect(isTaskId(text)).toBe(expected));

  it.each([
    ['   ', false], ['', false], [' ABC-1 ', false], ['AB 12', true], ['x'.repeat(41), true],
  ])('badTaskId(%j) is %s', (text, expected) => expect(badTaskId(text)).toBe(expected));

  it.each([
    ['😀'.repeat(120), false], ['a'.repeat(121), true], ['a'.repeat(120), false], ['tab\there', true], ['  ', false], [' ok ', false],
  ])('badName(%j) is %s', (text, expected) => expect(badName(text)).toBe(expected));
});

describe('lots and parents', () => {
  it('titles a lot by label, then name, then task ID', () => {
    expect(lotTitle(lot({ parent_label: 'Refonte', name: 'n', parent_monday_id: 'A1' }))).toBe('Refonte');
    expect(lotTitle(lot({ parent_label: '', name: 'n', parent_monday_id: 'A1' }))).toBe('n');
    expect(lotTitle(lot({ parent_monday_id: 'A1' }))).toBe('A1');
    expect(lotTitle(lot())).toBe('');
  });

  it('colours parents stably, keeping a chosen colour 0', () => {
    expect(colorIndex('')).toBe(0);
    // h = 65 * 31 + 66 = 2081, 2081 mod 6 = 5
    expect(colorIndex('AB')).toBe(5);
    expect(colorIndex('a-very-long-task-id/with#chars')).toBe(colorIndex('a-very-long-task-id/with#chars'));
    expect(parentColor('AB', 0)).toBe(0);
    expect(lotColor(lot({ parent_monday_id: 'AB' }))).toBe(5);
    expect(lotColor(lot({ name: 'AB' }))).toBe(5);
    expect(lotColor(lot({ parent_monday_id: 'AB', parent_color: 2 }))).toBe(2);
  });

  it('lists pinned parents before recent ones, each once, up to the count', () => {
    const pinned = [{ monday_id: 'P1', label: 'Un', color: null }, { monday_id: 'P2', label: null, color: 1 }];
    const lots = [recent(lot({ name: 'sans id' })), recent(lot({ parent_monday_id: 'P1' })), recent(lot({ parent_monday_id: 'R1', parent_label: 'Trois' })), recent(lot({ parent_monday_id: 'R2' }))];
    expect(recentParents(lots, 3, pinned)).toEqual([{ id: 'P1', name: 'Un' }, { id: 'P2', name: '' }, { id: 'R1', name: 'Trois' }]);
    expect(recentParents([], 3, [])).toEqual([]);
  });

  it('offers recent lots other than the current one', () => {
    const a = lot({ id: 1 }), b = lot({ id: 2 }), c = lot({ id: 3 }), d = lot({ id: 4 });
    expect(recentResumes([recent(a, true), recent(b), recent(c), recent(d)], 2)).toEqual([b, c]);
  });

  // [task ID, typed subtask, "+ Other" asked for, main subtask] → [subtask promised, chip marked, "+ Other" marked]
  it.each([
    ['', '', false, 'Front', '', null, false],
    ['', 'Back', false, 'Front', 'Back', 'Back', false],
    ['', 'Revue', false, 'Front', 'Revue', null, true],
    ['', '', true, 'Front', '', null, true],
    ['A1', '', false, 'Front', 'Front', 'Front', false],
    [' A1 ', ' Back ', false, 'Front', 'Back', 'Back', false],
    ['A1', 'Back', true, 'Front', 'Back', null, true],
    ['A1', '', false, '', '', null, false],
  ] as const)('task ID %j, typed %j, other %s, main %j: promises %j, marks %j and other %s', (taskId, typed, other, main, subtask, chip, otherMarked) => {
    expect(subtaskPick(taskId, typed, other, main, ['Front', 'Back'])).toEqual({ subtask, chip, other: otherMarked });
  });

  it('summarises the active lot', () => {
    const l = lot({ parent_monday_id: 'A1', parent_label: 'Refonte', subtask: 'Dev' });
    expect(lotSummary({ state: 'idle' }, 0)).toBeNull();
    expect(lotSummary({ state: 'paused', lot: l, since: 0, duration: 0, launched_by: null, workdir: null, remaining: null }, 3700)).toBe('Dev · A1 · 1\u00a0h\u00a001');
    expect(lotSummary({ state: 'paused', lot: lot({ name: 'Libre' }), since: 0, duration: 0, launched_by: null, workdir: null, remaining: null }, 0)).toBe('Libre · 0\u00a0h\u00a000');
  });
});

describe('settings helpers', () => {
  it('has the choice lists of the settings screen', () => {
    expect(GOAL_CHOICES.length).toBe(33);
    expect(GOAL_CHOICES.at(-1)).toBe(960);
    expect(CLOSE_REMINDER_CHOICES).toEqual(['', '15:00', '15:30', '16:00', '16:30', '17:00', '17:30', '18:00', '18:30', '19:00', '19:30', '20:00', '20:30', '21:00', '21:30', '22:00']);
  });

  it('inserts an unlisted current value in numeric order', () => {
    const options = CLOSE_REMINDER_CHOICES.map((v) => ({ value: v, label: v }));
    const values = sortedWithCurrent(options, '18:45', '18:45').map((o) => o.value);
    expect(values.slice(8, 11)).toEqual(['18:30', '18:45', '19:00']);
    expect(values[0]).toBe('');
    expect(sortedWithCurrent([{ value: 30, label: '' }, { value: 60, label: '' }], 30, 'x').length).toBe(2);
  });

  it.each([
    [[1, 2, 3, 4, 5], 3, '1,2,4,5'], [[1, 2], 7, '1,2,7'], [[3], 3, ''], [[5, 1], 2, '1,2,5'],
  ])('toggleWorkDay(%j, %d) gives %j', (days, day, expected) => expect(toggleWorkDay(days, day)).toBe(expected));

  it.each([
    ['weekly', { mode: 'weekly', days: null }], ['biweekly:', { mode: 'weekly', days: null }],
    ['biweekly:8', { mode: 'weekly', days: null }], ['biweekly:1,x', { mode: 'weekly', days: null }],
    ['biweekly:6,7', { mode: 'even', days: [6, 7] }], ['biweekly-odd:5', { mode: 'odd', days: [5] }], ['sepia', { mode: 'weekly', days: null }],
  ])('readRestPattern(%j)', (text, expected) => expect(readRestPattern(text)).toEqual(expected));

  it('writes and edits rest patterns', () => {
    expect(writeRestPattern('even', [7, 6, 6])).toBe('biweekly:6,7');
    expect(writeRestPattern('odd', [])).toBe('weekly');
    expect(toggleRestDay('biweekly-odd:5', 5)).toBe('weekly');
    expect(toggleRestDay('biweekly-odd:5', 1)).toBe('biweekly-odd:1,5');
    expect(chooseRestMode('weekly', 'odd')).toBe('biweekly-odd:1');
    expect(chooseRestMode('biweekly:6', 'odd')).toBe('biweekly-odd:6');
    expect(chooseRestMode('biweekly:6', 'weekly')).toBe('weekly');
  });

  it('names the weekdays from Monday', () => {
    const fr = weekdayLabels('fr');
    expect(fr[0]).toEqual({ day: 1, initial: 'L', name: 'lundi' });
    expect(weekdayLabels('en')[6]).toEqual({ day: 7, initial: 'S', name: 'Sunday' });
  });
});
