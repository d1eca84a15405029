import type { Stats, TaskTotal } from '../../../bridge/wire';
import { formatHm, NBSP, pad2, parentColor, parseLocalDate } from '../../../format';
import { fill, labelled, Language, Translate } from '../../../i18n';
import { shiftDate } from '../../stores';
import { spansYears, WeekColumn } from './week-columns';

/** "H h MM", minutes rounded down. */
export const formatHours = formatHm;

/** Seconds as rounded whole hours: "38 h". */
export function formatWholeHours(seconds: number): string {
  return `${Math.round(seconds / 3600)}${NBSP}h`;
}

/** Seconds after midnight as "HH:MM", minutes rounded and wrapped at midnight. */
export function formatMinuteOfDay(seconds: number): string {
  const minutes = ((Math.round(seconds / 60) % 1440) + 1440) % 1440;
  return `${pad2(Math.floor(minutes / 60))}:${pad2(minutes % 60)}`;
}

/**
 * The line under the grid for a picked day: its label and time, its share of the goal, why it was
 * off; null when the day is not in the period.
 */
export function dayDetail(s: Stats, date: string | null, language: Language, t: Translate): string | null {
  const day = s.days.find((d) => d.date === date);
  if (!day) return null;
  const parts = [labelled(t, dayLabel(day.date, language), day.total > 0 ? formatHours(day.total) : t('stats.detail.none'))];
  if (day.total > 0 && s.goal_minutes > 0 && day.worked) {
    parts.push(fill(t('stats.detail.goal'), { percent: Math.round((day.total / (s.goal_minutes * 60)) * 100) }));
  }
  if (day.off) parts.push(day.off.name || t(`stats.detail.${day.off.kind}`));
  return parts.join(' · ');
}

/** A counted text: the ".one" form for exactly one. */
export function count(t: Translate, key: string, n: number): string {
  return fill(t(n === 1 ? `${key}.one` : key), { n });
}

export function dayLabel(date: string, language: Language): string {
  const d = parseLocalDate(date);
  return d ? new Intl.DateTimeFormat(language, { weekday: 'short', day: 'numeric', month: 'short' }).format(d) : date;
}

export function dayMonth(date: string, language: Language, withYear = false): string {
  const d = parseLocalDate(date);
  const options: Intl.DateTimeFormatOptions = { day: 'numeric', month: 'short', ...(withYear ? { year: 'numeric' } : {}) };
  return d ? new Intl.DateTimeFormat(language, options).format(d) : date;
}

/** "Nov 14 → Dec 13", with the years when the period spans them. */
export function periodSpan(start: string, end: string, language: Language): string {
  const years = spansYears(start, end);
  return `${dayMonth(start, language, years)} → ${dayMonth(end, language, years)}`;
}

export interface Figures {
  total: number;
  delta: number | null;
  daysWorked: number;
  workDays: number;
  missing: number;
  average: number;
  goalMinutes: number;
  goalDays: number;
  goalShare: number;
}

export function figures(s: Stats): Figures {
  return {
    total: s.total,
    delta: s.previous_total > 0 ? Math.round(((s.total - s.previous_total) / s.previous_total) * 100) : null,
    daysWorked: s.days_worked,
    workDays: s.work_days,
    // Counted from the days: days_worked also holds worked rest days, holidays and leave.
    missing: s.days.filter((d) => d.worked && d.total === 0).length,
    average: s.average,
    goalMinutes: s.goal_minutes,
    goalDays: s.goal_days,
    goalShare: s.days_worked > 0 ? Math.round((s.goal_days / s.days_worked) * 100) : 0,
  };
}

/** "+12", "−5" or "±0" before " %". */
export function deltaText(delta: number): string {
  const sign = delta > 0 ? '+' : delta < 0 ? '−' : '±';
  return `${sign}${Math.abs(delta)}`;
}

export interface Absences {
  leave: string;
  /** The text key under the leave figure: singular as the language has it ("1 day", "1,5 jour"). */
  leaveHint: string;
  recovery: string;
  negative: boolean;
}

export function absences(s: Stats, language: Language): Absences | null {
  if (s.leave_days === 0 && s.recovery_balance === 0) return null;
  return {
    leave: new Intl.NumberFormat(language, { maximumFractionDigits: 1 }).format(s.leave_days),
    leaveHint: new Intl.PluralRules(language).select(s.leave_days) === 'one' ? 'stats.absences.leave.hint.one' : 'stats.absences.leave.hint',
    recovery: `${s.recovery_balance < 0 ? `−${NBSP}` : ''}${formatHours(Math.abs(s.recovery_balance))}`,
    negative: s.recovery_negative,
  };
}

export interface WeekBar {
  start: string;
  number: number;
  total: number;
  height: number;
  reached: boolean;
}

export interface WeekBars {
  goal: number;
  goalHeight: number | null;
  bars: WeekBar[];
}

export function weekBars(s: Stats): WeekBars {
  const weekdays = new Set(s.days.filter((d) => d.worked).map((d) => d.weekday));
  const goal = s.goal_minutes * 60 * weekdays.size;
  const scale = Math.max(goal, ...s.weeks.map((w) => w.total), 1);
  return {
    goal,
    goalHeight: goal > 0 ? goal / scale : null,
    bars: s.weeks.map((w) => ({ start: w.start, number: w.number, total: w.total, height: w.total / scale, reached: goal > 0 && w.total >= goal })),
  };
}

export function projectShares(s: Stats) {
  const sum = s.projects.reduce((acc, p) => acc + p.total, 0);
  return s.projects.filter((p) => p.total > 0).map((p) => ({ ...p, share: Math.round((p.total / sum) * 100) }));
}

export interface TopTask {
  key: string;
  title: string;
  subtask: string | null;
  color: number | null;
  total: number;
  width: number;
}

export function topTasks(s: Stats): TopTask[] {
  const tasks = s.tasks.filter((task) => task.total > 0).slice(0, 5);
  const largest = Math.max(1, ...tasks.map((task) => task.total));
  return tasks.map((task: TaskTotal) => {
    const id = task.parent_monday_id;
    return {
      key: [task.project_id, id ?? '', task.subtask ?? '', task.name ?? ''].join('/'),
      title: id ? task.label || id : task.name || '?',
      subtask: id ? task.subtask : null,
      color: id ? parentColor(id, task.color) : null,
      total: task.total,
      width: (task.total / largest) * 100,
    };
  });
}

export interface HeatCell {
  date: string | null;
  total: number;
  level: number;
  off: string | null;
  worked: boolean;
}

export interface HeatRow {
  start: string;
  number: number;
  cells: HeatCell[];
}

const EMPTY_CELL: HeatCell = { date: null, total: 0, level: 0, off: null, worked: false };

/** The last five weeks of the period as rows of seven days, Monday first. */
export function heatWeeks(s: Stats): HeatRow[] {
  const scale = Math.max(1, ...s.days.map((d) => d.total));
  const rows: HeatRow[] = [];
  for (const day of s.days) {
    if (rows.length === 0 || day.weekday === 1) {
      const start = shiftDate(day.date, -(day.weekday - 1)) ?? day.date;
      rows.push({ start, number: s.weeks.find((w) => w.start === start)?.number ?? 0, cells: Array.from({ length: 7 }, () => EMPTY_CELL) });
    }
    rows[rows.length - 1].cells[day.weekday - 1] = {
      date: day.date, total: day.total, level: day.total / scale, off: day.off?.kind ?? null, worked: day.worked,
    };
  }
  return rows.slice(-5);
}

/**
 * The day the grid's focus moves to for a key from the day `from`, or null when the key is not one
 * of the grid's: Left and Right to the day before and after, Up and Down to the same weekday a week
 * before and after, Home and End to the first and last day shown. Where there is no such day (a
 * week's days outside the period), the focus stays on `from`.
 */
export function heatMove(rows: HeatRow[], from: string, key: string): string | null {
  const days = rows.flatMap((row) => row.cells.map((cell) => cell.date).filter((date): date is string => date !== null));
  const at = days.indexOf(from);
  const row = rows.findIndex((r) => r.cells.some((cell) => cell.date === from));
  const column = row < 0 ? -1 : rows[row].cells.findIndex((cell) => cell.date === from);
  const weekAway = (by: number) => rows[row + by]?.cells[column]?.date ?? from;
  switch (key) {
    case 'ArrowLeft': return days[at - 1] ?? from;
    case 'ArrowRight': return days[at + 1] ?? from;
    case 'ArrowUp': return weekAway(-1);
    case 'ArrowDown': return weekAway(1);
    case 'Home': return days[0] ?? from;
    case 'End': return days[days.length - 1] ?? from;
    default: return null;
  }
}

export function rhythmBars(values: readonly number[]): { index: number; value: number; height: number }[] {
  const largest = Math.max(1, ...values);
  return values.map((value, index) => ({ index, value, height: value / largest }));
}

/** Short weekday names, Monday to Sunday. */
export function weekdayNames(language: Language): string[] {
  const format = new Intl.DateTimeFormat(language, { weekday: 'short' });
  return Array.from({ length: 7 }, (_, i) => format.format(new Date(2026, 9, 5 + i, 12)));
}

/**
 * "Week 12 (16 Mar – 22 Mar): 38 h 00", or for a column of several weeks "Weeks 9–12 (…): 38 h 00
 * a week"; the days carry their years when the period spans years.
 */
export function weekLabel(column: WeekColumn, language: Language, t: Translate, withYears: boolean): string {
  const days = `${dayMonth(column.start, language, withYears)} – ${dayMonth(column.end, language, withYears)}`;
  const time = formatHours(column.total);
  if (column.weeks === 1) return fill(t('stats.weeks.bar'), { week: column.first, days, time });
  return fill(t('stats.weeks.bars'), { first: column.first, last: column.last, days, time });
}
