import type { Lot } from '../bridge/wire';
import { buildDayReport, buildWeekReport, formatDayList, formatWeekSpan, ReportEntry, roundLineSeconds } from './demo-reports';
import { PreviewApi } from './preview-api';

const lot = (over: Partial<Lot>): Lot => ({
  id: 1, parent_monday_id: null, parent_label: null, subtask: null, subtask_monday_id: null, name: null, parent_color: null, ...over,
});
const T = 1_767_600_000;
const entry = (id: number, l: Lot, start: number, minutes: number, note: string | null = null): ReportEntry => ({ id, lot: l, start: T + start * 60, end: T + (start + minutes) * 60, note });

describe('demo day report', () => {
  it.each([[5, 1, 300], [5, 449, 300], [5, 450, 600], [5, 0, 0], [0, 449, 420], [0, 450, 480], [0, 29, 0], [0, 30, 60], [0, -3, 0]])('rounds %d min: %d s to %d s', (r, s, expected) => {
    expect(roundLineSeconds(s, r)).toBe(expected);
  });

  it('writes the summary and the one-line text of a rounded day', () => {
    const front = lot({ id: 1, parent_monday_id: 'T-42', parent_label: 'Refonte du tableau de bord', subtask: 'Front' });
    const back = lot({ id: 2, parent_monday_id: 'T-42', subtask: 'Back' });
    const meeting = lot({ id: 3, name: 'Réunion de cadrage' });
    const report = buildDayReport('2026-01-05', 'open', [
      entry(1, front, 0, 90, 'revue de code'),
      entry(2, back, 95, 44),
      entry(3, front, 140, 60, ' revue de code '),
      entry(4, meeting, 205, 70),
    ], 5);
    expect(report.summary.split('\n')).toEqual([
      'Journée du lundi 5 janvier 2026',
      '',
      'T-42 · Refonte du tableau de bord : 3 h 15',
      '  Front 2 h 30 — revue de code',
      '  Back 0 h 45',
      'Réunion de cadrage : 1 h 10',
      '',
      'Total : 4 h 25 (arrondi à 5 min)',
    ]);
    expect(report.text).toBe('T-42 : Front 2 h 30 · Back 0 h 45 · Réunion de cadrage : 1 h 10');
    expect(report.pauses).toBe(5 * 60 + 60 + 5 * 60);
    expect(report.gap).toBe(report.end! - report.start! - report.pauses - report.lines_total);
  });

  it('writes lines that add up to the Total without a rounding step', () => {
    const front = lot({ id: 1, parent_monday_id: 'T-1', subtask: 'Front' });
    const back = lot({ id: 2, parent_monday_id: 'T-1', subtask: 'Back' });
    const review = lot({ id: 3, parent_monday_id: 'T-2', subtask: 'Revue' });
    const meeting = lot({ id: 4, name: 'Réunion' });
    const report = buildDayReport('2026-09-07', 'open', [
      { id: 1, lot: front, start: T, end: T + 4480, note: null },
      { id: 2, lot: back, start: T + 4800, end: T + 6029, note: null },
      { id: 3, lot: review, start: T + 7200, end: T + 7220, note: null },
      { id: 4, lot: meeting, start: T + 14400, end: T + 17090, note: null },
    ], 0);
    expect(report.summary.split('\n').slice(2)).toEqual([
      'T-1 : 1 h 35', '  Front 1 h 15', '  Back 0 h 20', 'T-2 : 0 h 00', '  Revue 0 h 00', 'Réunion : 0 h 45', '', 'Total : 2 h 20',
    ]);
    expect(report.text).toBe('T-1 : Front 1 h 15 · Back 0 h 20 · T-2 : Revue 0 h 00 · Réunion : 0 h 45');
    expect(report.lines_total).toBe(140 * 60);
    expect(report.total).toBe(4480 + 1229 + 20 + 2690);
  });

  it('is empty without entries', () => {
    expect(buildDayReport('2026-01-05', 'open', [], 15)).toMatchObject({ start: null, end: null, total: 0, gap: 0, text: '', summary: '', lines: [] });
  });
});

describe('demo week report', () => {
  it.each([
    ['2026-01-05', '2026-01-11', 'lundi 5 au dimanche 11 janvier 2026'],
    ['2026-01-26', '2026-02-01', 'lundi 26 janvier au dimanche 1 février 2026'],
    ['2025-12-29', '2026-01-04', 'lundi 29 décembre 2025 au dimanche 4 janvier 2026'],
  ])('spans %s to %s', (a, b, text) => {
    expect(formatWeekSpan(a, b)).toBe(text);
  });

  it('lists days the French way', () => {
    expect(formatDayList(['2026-01-05', '2026-01-06', 'hier'])).toBe('lun. 5, mar. 6, hier');
  });

  it('merges the days, lists declared days before the ones to declare', () => {
    const a = lot({ id: 1, parent_monday_id: '7', parent_label: 'Tunnel', subtask: 'Front' });
    const days = ['2026-01-05', '2026-01-06', '2026-01-07', '2026-01-08', '2026-01-09', '2026-01-10', '2026-01-11'].map((date, i) => ({
      report: buildDayReport(date, i === 0 ? 'declared' : 'closed', i < 2 ? [entry(i, a, i * 1440, 60)] : [], 0),
      kind: i >= 5 ? ({ kind: 'rest' } as const) : i === 3 ? ({ kind: 'leave', minutes: 180 } as const) : null,
      entries: [],
    }));
    const week = buildWeekReport(days, '2026-01-07', 420, 0, () => 2);
    expect(week.lines).toEqual([{ monday_id: '7', label: 'Tunnel', color: 2, subtasks: [['Front', 7200]], total: 7200 }]);
    expect(week.goal_total).toBe((420 * 4 + 240) * 60);
    expect(week.days.map((d) => d.worked)).toEqual([true, true, true, true, true, false, false]);
    expect(week.summary.split('\n').at(-1)).toBe('Saisis : lun. 5 · À saisir : mar. 6');
  });

  it('adds the days as each day writes them, without a rounding step', () => {
    const a = lot({ id: 1, parent_monday_id: '7', subtask: 'Front' });
    const b = lot({ id: 2, name: 'Réunion' });
    const dates = ['2026-09-07', '2026-09-08', '2026-09-09', '2026-09-10', '2026-09-11', '2026-09-12', '2026-09-13'];
    // 74 min 40 s and 29 min 31 s each day: cut, 103 min a day; each to its minute, 105.
    const days = dates.map((date, i) => {
      const day = T + i * 86_400;
      const entries = i < 3 ? [{ id: 2 * i, lot: a, start: day, end: day + 4480, note: null }, { id: 2 * i + 1, lot: b, start: day + 5000, end: day + 6771, note: null }] : [];
      return { report: buildDayReport(date, 'open', entries, 0), kind: null, entries: [] };
    });
    const week = buildWeekReport(days, '2026-09-09', 420, 0, () => null);
    const dayTotals = days.slice(0, 3).map((d) => d.report.summary.split('\n').at(-1));
    expect(dayTotals).toEqual(['Total : 1 h 45', 'Total : 1 h 45', 'Total : 1 h 45']);
    expect(week.summary.split('\n').slice(2, 7)).toEqual(['7 : 3 h 45', '  Front 3 h 45', 'Réunion : 1 h 30', '', 'Total : 5 h 15']);
  });

  it('shows the two leave days of the holiday scenario', async () => {
    const api = new PreviewApi('week-holiday', () => new Date(2026, 2, 26, 15, 0).getTime(), 0);
    const week = await api.weekReport(null);
    expect(week.start).toBe('2026-03-23');
    expect(week.days[1].off).toEqual({ kind: 'leave', name: null, minutes: null });
    expect(week.days[3].off).toEqual({ kind: 'leave', name: null, minutes: 210 });
    expect(week.days[0].status).toBe('declared');
    expect(week.days[1].has_entries).toBe(false);
  });

  it('works every day of a past week in the full-week scenario, over and under the goal, the weekend too', async () => {
    const api = new PreviewApi('week-full', () => new Date(2026, 2, 26, 15, 0).getTime(), 0);
    const week = await api.weekReport('2026-03-16');
    expect(week.days.map((d) => [d.worked, d.total / 60])).toEqual([645, 225, 420, 545, 320, 645, 225].map((m) => [true, m]));
  });
});
