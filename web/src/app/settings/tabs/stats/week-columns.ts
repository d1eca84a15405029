// The hours-per-week chart laid out for the width it has: every week drawn, gathered into
// columns when the weeks outnumber what the width can draw, and labels thinned to what fits.
import type { WeekBars } from './stats-format';
import { shiftDate } from '../../stores';

/** The narrowest column drawn, in pixels: a 2 px bar with room around it. */
export const MIN_COLUMN_PX = 6;
/** The room one short label ("W52", "2026") needs, in pixels. */
export const LABEL_PX = 34;
/** Up to this many columns, each has its total above the bar and its own label. */
export const ROOMY_COLUMNS = 12;

export type ColumnLabel = { kind: 'week'; number: number } | { kind: 'year'; year: string };

export interface WeekColumn {
  /** Monday of its first week and Sunday of its last. */
  start: string;
  end: string;
  /** ISO numbers of its first and last weeks. */
  first: number;
  last: number;
  weeks: number;
  /** Seconds per week: the week's total, or the mean of the weeks it gathers. */
  total: number;
  height: number;
  reached: boolean;
  label: ColumnLabel | null;
}

export interface WeekChart {
  columns: WeekColumn[];
  goalHeight: number | null;
  /** More columns than can carry their totals and labels each. */
  dense: boolean;
}

/** Whether a period's first and last days fall in different years. */
export function spansYears(start: string, end: string): boolean {
  return start.slice(0, 4) !== end.slice(0, 4);
}

/**
 * Lays the weeks out over `width` pixels. With more weeks than columns of `MIN_COLUMN_PX` fit,
 * consecutive weeks share a column drawn at their mean. Labels go every so many columns that
 * they do not overlap; on a dense chart of a period spanning years, each year's first column is
 * labelled with its year first, and the week labels fill the room left.
 */
export function weekChart(chart: WeekBars, width: number, withYears: boolean): WeekChart {
  const bars = chart.bars;
  const room = Math.max(1, Math.floor(width / MIN_COLUMN_PX));
  const per = Math.max(1, Math.ceil(bars.length / room));
  const groups: (typeof bars)[] = [];
  for (let i = 0; i < bars.length; i += per) groups.push(bars.slice(i, i + per));

  const means = groups.map((group) => group.reduce((sum, bar) => sum + bar.total, 0) / group.length);
  const scale = Math.max(chart.goal, ...means, 1);
  const columns: WeekColumn[] = groups.map((group, i) => {
    const lastWeek = group[group.length - 1];
    return {
      start: group[0].start,
      end: shiftDate(lastWeek.start, 6) ?? lastWeek.start,
      first: group[0].number,
      last: lastWeek.number,
      weeks: group.length,
      total: means[i],
      height: means[i] / scale,
      reached: chart.goal > 0 && means[i] >= chart.goal,
      label: null,
    };
  });

  const dense = columns.length > ROOMY_COLUMNS;
  const columnPx = width / Math.max(1, columns.length);
  const stride = dense ? Math.max(1, Math.ceil(LABEL_PX / columnPx)) : 1;
  // A label starts at its column's left edge: the last ones need room before the chart's end.
  const lastLabelled = dense ? columns.length - Math.ceil(LABEL_PX / columnPx) : columns.length - 1;
  const taken: number[] = [];
  const free = (i: number) => i <= lastLabelled && taken.every((j) => Math.abs(i - j) >= stride);
  if (withYears && dense) {
    // A week belongs to the year of its Thursday.
    const yearOf = (column: WeekColumn) => (shiftDate(column.start, 3) ?? column.start).slice(0, 4);
    // From the end, so that a year starting just after the chart's first column wins over the
    // first column's own year (the period's span already names it).
    for (let i = columns.length - 1; i >= 0; i--) {
      const year = yearOf(columns[i]);
      if ((i === 0 || yearOf(columns[i - 1]) !== year) && free(i)) {
        columns[i].label = { kind: 'year', year };
        taken.push(i);
      }
    }
  }
  for (let i = 0; i < columns.length; i++) {
    if (!free(i)) continue;
    columns[i].label = { kind: 'week', number: columns[i].first };
    taken.push(i);
  }
  return { columns, goalHeight: chart.goalHeight != null ? chart.goal / scale : null, dense };
}
