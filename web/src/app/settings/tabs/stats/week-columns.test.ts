import { shiftDate } from '../../stores';
import type { WeekBars } from './stats-format';
import { LABEL_PX, MIN_COLUMN_PX, spansYears, weekChart } from './week-columns';

/** Five years of weeks from Monday 2021-11-29, each worked 20 to 39 hours, against a 35-hour goal. */
function fiveYears(): WeekBars {
  const bars = [];
  let start = '2021-11-29';
  for (let i = 0; i < 263; i++) {
    const total = (20 + (i % 20)) * 3600;
    bars.push({ start, number: (i % 52) + 1, total, height: 0, reached: false });
    start = shiftDate(start, 7)!;
  }
  return { goal: 35 * 3600, goalHeight: 35 / 39, bars };
}

describe('the hours-per-week chart', () => {
  it('draws every week of a five-year history, gathered into columns the width can hold', () => {
    const weeks = fiveYears();
    const chart = weekChart(weeks, 430, true);
    expect(chart.dense).toBe(true);
    expect(chart.columns.length).toBeLessThanOrEqual(Math.floor(430 / MIN_COLUMN_PX));
    expect(chart.columns.reduce((sum, c) => sum + c.weeks, 0)).toBe(263);
    expect(chart.columns.every((c) => c.height > 0 && c.height <= 1)).toBe(true);
    const first = chart.columns[0];
    expect([first.start, first.end, first.weeks]).toEqual(['2021-11-29', '2021-12-26', 4]);
    expect(first.total).toBe(((20 + 21 + 22 + 23) / 4) * 3600);
    // The mean of a column is compared with the weekly goal, as a single week would be.
    expect(chart.columns.some((c) => c.reached)).toBe(true);
    expect(chart.goalHeight).toBeCloseTo(35 / Math.max(...chart.columns.map((c) => c.total / 3600)));
  });

  it('keeps one column per week while they fit', () => {
    const weeks = { ...fiveYears(), bars: fiveYears().bars.slice(0, 60) };
    const chart = weekChart(weeks, 430, true);
    expect(chart.columns.map((c) => c.weeks)).toEqual(new Array(60).fill(1));
  });

  it.each([[430, true], [300, false], [900, true]])('labels no closer than a label is wide, with each year shown (%i px)', (width, weeksToo) => {
    const chart = weekChart(fiveYears(), width, true);
    const columnPx = width / chart.columns.length;
    const labelled = chart.columns.map((c, i) => (c.label ? i : -1)).filter((i) => i >= 0);
    for (let k = 1; k < labelled.length; k++) expect((labelled[k] - labelled[k - 1]) * columnPx).toBeGreaterThanOrEqual(LABEL_PX);
    expect((chart.columns.length - labelled[labelled.length - 1]) * columnPx).toBeGreaterThanOrEqual(LABEL_PX);
    const years = chart.columns.flatMap((c) => (c.label?.kind === 'year' ? [c.label.year] : []));
    // The chart opens in the last weeks of 2021: the room goes to 2022, which begins a few columns later.
    expect(years).toEqual(['2022', '2023', '2024', '2025', '2026']);
    // Week labels take the room the years leave; the narrowest chart has none left.
    expect(chart.columns.some((c) => c.label?.kind === 'week')).toBe(weeksToo);
  });

  it('labels every week of a short period, without years within one year', () => {
    const weeks = { ...fiveYears(), bars: fiveYears().bars.slice(60, 65) };
    const chart = weekChart(weeks, 430, false);
    expect(chart.dense).toBe(false);
    expect(chart.columns.map((c) => c.label)).toEqual([9, 10, 11, 12, 13].map((number) => ({ kind: 'week', number })));
  });

  it.each([
    ['2026-01-01', '2026-12-13', false],
    ['2025-12-20', '2026-01-05', true],
  ])('knows whether %s to %s spans years', (start, end, spans) => expect(spansYears(start, end)).toBe(spans));
});
