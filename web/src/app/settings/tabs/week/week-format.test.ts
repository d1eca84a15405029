import type { WeekDay, WeekReport } from '../../../bridge/wire';
import { TEXTS_EN, translator } from '../../../i18n';
import {
  barText, declaredLine, formatGoal, isCurrentWeek, offText, remainingText, weekChart, weekDayGoal, weekDayView, weekSegments,
  weekSubtitle, weekWork,
} from './week-format';

const t = translator(TEXTS_EN);

function day(date: string, over: Partial<WeekDay> = {}): WeekDay {
  return {
    date, weekday: 1, worked: true, off: null, status: 'open', total: 0, lines_total: 0, has_entries: false,
    parents: [], lines: [], no_id: [], entries: [], ...over,
  };
}

function week(days: WeekDay[], over: Partial<WeekReport> = {}): WeekReport {
  return {
    start: '2026-11-09', end: '2026-11-15', today: '2026-11-12', days, goal_minutes: 420, goal_total: 0,
    total: days.reduce((a, d) => a + d.total, 0), lines: [], no_id: [], no_id_total: 0, lines_total: 0,
    rounding_minutes: 0, declared: [], to_declare: [], summary: '', ...over,
  };
}

describe('week day rules', () => {
  it('takes a part-day leave off the goal and shows the difference signed', () => {
    const leave = day('2026-11-10', { off: { kind: 'leave', name: null, minutes: 180 }, total: 250 * 60, has_entries: true });
    expect(weekDayGoal(leave, 420)).toBe(240 * 60);
    const view = weekDayView(leave, week([leave]), 'en');
    expect(view.remaining).toEqual({ kind: 'over', text: '+\u00a00\u00a0h\u00a010' });
    const short = day('2026-11-11', { total: 400 * 60, has_entries: true });
    expect(remainingText(weekDayView(short, week([short]), 'en').remaining, t)).toBe('−\u00a00\u00a0h\u00a020');
  });

  it.each([
    ['holiday not worked', day('2026-11-11', { worked: false, off: { kind: 'holiday', name: 'Armistice', minutes: null } }), 'holiday', 'Armistice'],
    ['rest day', day('2026-11-14', { worked: false }), 'rest', ''],
    ['worked day without entries', day('2026-11-13'), '–', ''],
    ['full-day recovery', day('2026-11-13', { worked: false, off: { kind: 'recovery', name: null, minutes: 60 } }), 'recovery', 'recovery · 1\u00a0h\u00a000'],
  ])('%s reads %j with the tooltip %j', (_, d, text, tooltip) => {
    const view = weekDayView(d, week([d]), 'en');
    expect(remainingText(view.remaining, t)).toBe(text);
    expect(offText(view.remaining, t)).toBe(tooltip);
  });

  it('knows the current week by its bounds', () => {
    expect(isCurrentWeek(week([]))).toBe(true);
    expect(isCurrentWeek(week([], { today: '2026-11-16' }))).toBe(false);
  });

  it('writes goals in whole hours when it can', () => {
    expect([formatGoal(7 * 3600), formatGoal(27000), formatGoal(29)]).toEqual(['7\u00a0h', '7\u00a0h\u00a030', '0\u00a0h']);
  });

  it.each([
    ['en', 'Mon 9 → Sun, Nov 15', 'Mon 9, Tue 10', 'MTWTFSS'],
    ['fr', 'lun. 9 → dim. 15 nov.', 'lun. 9, mar. 10', 'LMMJVSD'],
  ] as const)('writes short days as %s does: weekday first, then the number; the initials of a narrow chart', (language, span, days, initials) => {
    const w = week([], { today: '2026-11-20', declared: ['2026-11-09', '2026-11-10'] });
    expect(weekSubtitle(w, language, translator(TEXTS_EN)).split(' · ')[0]).toBe(span);
    expect(declaredLine(w, language, translator(TEXTS_EN))).toContain(days);
    const dates = ['09', '10', '11', '12', '13', '14', '15'].map((d) => `2026-11-${d}`);
    const chart = weekChart(week(dates.map((d) => day(d))), language);
    expect(chart.bars.map((b) => b.initial).join('')).toBe(initials);
  });
});

describe('week chart', () => {
  const lines = [{ monday_id: 'T-1', label: 'Billing', color: 2, subtasks: [['Front', 3600], ['Back', 1800]] as [string, number][], total: 5400 }];
  const entered = day('2026-11-09', {
    total: 9000, has_entries: true,
    parents: [{ monday_id: 'T-1', seconds: 5400 }, { monday_id: null, seconds: 3600 }],
    lines, no_id: [['Meeting', 3600]],
  });
  const w = week([entered, day('2026-11-10'), day('2026-11-15', { worked: false })], {
    lines, no_id: [['Meeting', 3600]], no_id_total: 3600, lines_total: 9000, declared: ['2026-11-09'],
  });

  it('scales the bars to the goal, stacks parents by share and draws items without ID neutral', () => {
    const chart = weekChart(w, 'en');
    expect(chart.goal).toBe(1);
    expect(chart.bars.map((b) => b.kind)).toEqual(['entered', 'empty', 'rest']);
    expect(chart.bars[0].height).toBeCloseTo(9000 / (420 * 60));
    expect(chart.bars[0].mark).toBe('declared');
    expect(chart.bars[0].segments).toEqual([
      { id: 'T-1', label: 'Billing', seconds: 5400, share: 60, color: 2 },
      { id: null, label: null, seconds: 3600, share: 40, color: null },
    ]);
    expect(barText(chart.bars[0], t)).toContain('including Billing: 1\u00a0h\u00a030, Named tasks: 1\u00a0h\u00a000');
  });

  it('gives the legend shares to one decimal and the work of the week or of one day', () => {
    expect(weekSegments(w).map((s) => [s.label, s.share])).toEqual([['Billing', 60], [null, 40]]);
    const groups = weekWork(w, null);
    expect(groups.map((g) => [g.label, g.share])).toEqual([['Billing', 60], ['Meeting', 40]]);
    expect(groups[0].lines.map((l) => l.share)).toEqual([67, 33]);
    expect(weekWork(w, '2026-11-09')).toHaveLength(2);
    expect(weekWork(w, '2026-12-01')).toEqual([]);
  });
});
