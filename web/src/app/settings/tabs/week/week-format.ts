import type { WeekDay, WeekReport } from '../../../bridge/wire';
import { formatHm, NBSP, parentColor, parseLocalDate } from '../../../format';
import { fill, labelled, Language, Translate } from '../../../i18n';
import type { BreakdownGroup } from '../../day/breakdown';

export type Remaining =
  | { kind: 'holiday' | 'leave' | 'recovery'; name: string | null; minutes: number | null }
  | { kind: 'rest' | 'none' }
  | { kind: 'over' | 'under'; text: string };

export interface DayView {
  date: string;
  label: string;
  /** The weekday alone, as narrow as the language writes it ("M", "L"): a chart too narrow for `label`. */
  initial: string;
  today: boolean;
  total: string | null;
  remaining: Remaining;
}

export interface Segment {
  id: string | null;
  label: string | null;
  seconds: number;
  share: number;
  color: number | null;
}

export interface Bar extends DayView {
  kind: 'entered' | 'empty' | 'rest';
  seconds: number;
  height: number;
  over: boolean;
  mark: 'declared' | 'to-declare' | null;
  segments: Segment[];
}

export interface WeekChart {
  goal: number | null;
  empty: boolean;
  bars: Bar[];
}

export type WorkGroup = BreakdownGroup;

export interface DayCard {
  date: string;
  label: string;
  mark: Bar['mark'];
  total: string;
  parts: { label: string; color: number | null; seconds: number }[];
}

/**
 * Short weekday, then the day number: "Mon 14", "lun. 14". Both languages write them in this order,
 * but the English pattern of the date formatter puts the number first ("14 Mon").
 */
export function formatShortDay(date: string, language: Language): string {
  const d = parseLocalDate(date);
  return d ? `${new Intl.DateTimeFormat(language, { weekday: 'short' }).format(d)} ${d.getDate()}` : date;
}

/** The weekday's narrow form: "M" for Monday, "L" for lundi. */
export function formatNarrowDay(date: string, language: Language): string {
  const d = parseLocalDate(date);
  return d ? new Intl.DateTimeFormat(language, { weekday: 'narrow' }).format(d) : date;
}

/** A daily goal in seconds: "7 h" for whole hours, else "7 h 30". */
export function formatGoal(seconds: number): string {
  const minutes = Math.round(Math.max(0, seconds) / 60);
  const h = Math.floor(minutes / 60);
  const m = minutes % 60;
  return m === 0 ? `${h}${NBSP}h` : `${h}${NBSP}h${NBSP}${String(m).padStart(2, '0')}`;
}

export function weekDayGoal(day: WeekDay, goalMinutes: number): number {
  if (!day.worked) return 0;
  return Math.max(0, goalMinutes * 60 - (day.off?.minutes ?? 0) * 60);
}

export function isCurrentWeek(week: WeekReport): boolean {
  return week.start <= week.today && week.today <= week.end;
}

export function weekDayView(day: WeekDay, week: WeekReport, language: Language): DayView {
  const goal = weekDayGoal(day, week.goal_minutes);
  const off = day.off;
  let remaining: Remaining;
  if (off && (off.kind === 'holiday' || off.kind === 'leave' || off.kind === 'recovery') && (!day.worked || !day.has_entries)) {
    remaining = { kind: off.kind, name: off.name, minutes: off.minutes };
  } else if (!day.worked) {
    remaining = { kind: 'rest' };
  } else if (!day.has_entries || goal === 0) {
    remaining = { kind: 'none' };
  } else {
    const diff = day.total - goal;
    // The minus sign, not a hyphen: a line may break after a hyphen, no-break space or not.
    remaining = { kind: diff >= 0 ? 'over' : 'under', text: `${diff >= 0 ? '+' : '−'}${NBSP}${formatHm(Math.abs(diff))}` };
  }
  return {
    date: day.date,
    label: formatShortDay(day.date, language),
    initial: formatNarrowDay(day.date, language),
    today: day.date === week.today,
    total: day.has_entries ? formatHm(day.total) : null,
    remaining,
  };
}

function lineOf(week: WeekReport, id: string) {
  return week.lines.find((line) => line.monday_id === id);
}

function share(part: number, whole: number): number {
  return whole > 0 ? Math.round((part / whole) * 100) : 0;
}

function colorOf(week: WeekReport, id: string | null): number | null {
  return id == null ? null : parentColor(id, lineOf(week, id)?.color ?? null);
}

export function weekChart(week: WeekReport, language: Language): WeekChart {
  const goalSeconds = week.goal_minutes * 60;
  const scale = Math.max(goalSeconds, ...week.days.map((d) => d.total), 1);
  const bars = week.days.map((day): Bar => {
    const view = weekDayView(day, week, language);
    const kind = day.has_entries && day.total > 0 ? 'entered' : day.worked ? 'empty' : 'rest';
    const dayGoal = weekDayGoal(day, week.goal_minutes);
    const parents = day.parents.filter((p) => p.seconds > 0);
    const sum = parents.reduce((acc, p) => acc + p.seconds, 0);
    let segments: Segment[] = parents.map((p) => ({
      id: p.monday_id,
      label: p.monday_id == null ? null : lineOf(week, p.monday_id)?.label || p.monday_id,
      seconds: p.seconds,
      share: (p.seconds / sum) * 100,
      color: colorOf(week, p.monday_id),
    }));
    if (kind === 'entered' && segments.length === 0) {
      segments = [{ id: null, label: null, seconds: day.total, share: 100, color: null }];
    }
    return {
      ...view,
      kind,
      seconds: day.total,
      height: kind === 'entered' ? day.total / scale : 0,
      over: dayGoal > 0 && day.total > dayGoal,
      mark: week.declared.includes(day.date) ? 'declared' : week.to_declare.includes(day.date) ? 'to-declare' : null,
      segments,
    };
  });
  return { goal: goalSeconds > 0 ? goalSeconds / scale : null, empty: week.total === 0, bars };
}

/** The chart's legend: the week's lines, then the items without ID as one entry. */
export function weekSegments(week: WeekReport): Segment[] {
  const tenth = (seconds: number) => (week.lines_total > 0 ? Math.round((seconds / week.lines_total) * 1000) / 10 : 0);
  const items: Segment[] = week.lines.map((line) => ({
    id: line.monday_id,
    label: line.label || line.monday_id,
    seconds: line.total,
    share: tenth(line.total),
    color: parentColor(line.monday_id, line.color),
  }));
  if (week.no_id.length > 0) items.push({ id: null, label: null, seconds: week.no_id_total, share: tenth(week.no_id_total), color: null });
  return items.filter((item) => item.seconds > 0);
}

/** What was done in the week, or on the filtered day (none when that day is missing). */
export function weekWork(week: WeekReport, filter: string | null): WorkGroup[] {
  let lines: { monday_id: string; label: string | null; subtasks: [string, number][]; total: number }[] = week.lines;
  let noId: [string, number][] = week.no_id;
  if (filter != null) {
    const day = week.days.find((d) => d.date === filter);
    if (!day) return [];
    lines = day.lines;
    noId = day.no_id;
  }
  const whole = lines.reduce((acc, l) => acc + l.total, 0) + noId.reduce((acc, [, s]) => acc + s, 0);
  const groups: WorkGroup[] = lines.map((line) => ({
    id: line.monday_id,
    label: line.label,
    seconds: line.total,
    share: share(line.total, whole),
    color: colorOf(week, line.monday_id),
    lines: line.subtasks.map(([name, seconds]) => ({ name, seconds, share: share(seconds, line.total) })),
  }));
  for (const [name, seconds] of noId) groups.push({ id: null, label: name, seconds, share: share(seconds, whole), color: null, lines: [] });
  return groups.filter((g) => g.seconds > 0);
}

export function weekDayCards(week: WeekReport, chart: WeekChart): DayCard[] {
  return week.days
    .map((day, i) => ({ day, bar: chart.bars[i] }))
    .filter(({ day }) => day.has_entries && day.total > 0)
    .map(({ day, bar }) => ({
      date: day.date,
      label: bar.label,
      mark: bar.mark,
      total: formatHm(day.total),
      parts: [
        ...day.lines.filter((l) => l.total > 0).map((l) => ({ label: l.label || l.monday_id, color: colorOf(week, l.monday_id), seconds: l.total })),
        ...day.no_id.filter(([, s]) => s > 0).map(([name, seconds]) => ({ label: name, color: null, seconds })),
      ],
    }));
}

export function weekSpan(week: WeekReport, language: Language, t: Translate): string {
  const from = parseLocalDate(week.start);
  const to = parseLocalDate(week.end);
  if (!from || !to) return '';
  const dayMonth = new Intl.DateTimeFormat(language, { day: 'numeric', month: 'short' });
  const sameMonth = from.getMonth() === to.getMonth() && from.getFullYear() === to.getFullYear();
  return fill(t('week.span'), { from: sameMonth ? String(from.getDate()) : dayMonth.format(from), to: dayMonth.format(to) });
}

export function weekTotalText(week: WeekReport, t: Translate): string {
  return week.goal_total > 0
    ? fill(t('week.totalOfGoal'), { total: formatHm(week.total), goal: formatGoal(week.goal_total) })
    : formatHm(week.total);
}

export function weekSubtitle(week: WeekReport, language: Language, t: Translate): string {
  const end = parseLocalDate(week.end);
  const parts = [
    `${formatShortDay(week.start, language)} → ${end ? new Intl.DateTimeFormat(language, { weekday: 'short', day: 'numeric', month: 'short' }).format(end) : week.end}`,
    weekTotalText(week, t),
  ];
  const worked = week.days.filter((d) => d.has_entries);
  if (!isCurrentWeek(week) && worked.length > 0) {
    if (worked.every((d) => week.declared.includes(d.date))) parts.push(t('week.state.declared'));
    else if (worked.every((d) => d.status !== 'open')) parts.push(t('week.state.closed'));
  }
  return parts.join(' · ');
}

export function declaredLine(week: WeekReport, language: Language, t: Translate): string | null {
  const days = (list: string[]) => list.map((d) => formatShortDay(d, language)).join(', ');
  const parts: string[] = [];
  if (week.declared.length) parts.push(fill(t('week.declared'), { days: days(week.declared) }));
  if (week.to_declare.length) parts.push(fill(t('week.toDeclare'), { days: days(week.to_declare) }));
  return parts.length ? parts.join(' · ') : null;
}

export function remainingText(remaining: Remaining, t: Translate): string {
  switch (remaining.kind) {
    case 'rest':
      return t('week.rest');
    case 'none':
      return '–';
    case 'over':
    case 'under':
      return remaining.text;
    default:
      return t(`week.off.${remaining.kind}`);
  }
}

/** The column's tooltip for a holiday, leave or recovery day; empty otherwise. */
export function offText(remaining: Remaining, t: Translate): string {
  if (remaining.kind !== 'holiday' && remaining.kind !== 'leave' && remaining.kind !== 'recovery') return '';
  const word = remaining.kind === 'holiday' ? remaining.name || t('week.off.holiday') : t(`week.off.${remaining.kind}`);
  return remaining.minutes ? `${word} · ${formatHm(remaining.minutes * 60)}` : word;
}

/** What a screen reader hears for a chart column. */
export function barText(bar: Bar, t: Translate): string {
  const parts = [labelled(t, bar.label, bar.kind === 'entered' ? formatHm(bar.seconds) : bar.kind === 'rest' ? t('week.rest') : t('week.notEntered'))];
  if (bar.mark) parts.push(t(bar.mark === 'declared' ? 'week.mark.declared' : 'week.mark.toDeclare'));
  const off = offText(bar.remaining, t);
  if (off) parts.push(off);
  if (bar.remaining.kind === 'under' || bar.remaining.kind === 'over') {
    parts.push(fill(t(`week.remaining.${bar.remaining.kind}`), { time: bar.remaining.text.slice(2) }));
  }
  if (bar.segments.length) {
    const list = bar.segments.map((s) => segmentText(s, t)).join(', ');
    parts.push(fill(t('week.bar.parts'), { parts: list }));
  }
  return parts.join(', ');
}

/** A part of a column, named and timed: "Billing: 1 h 30", for its tooltip and the column's spoken text. */
export function segmentText(segment: Segment, t: Translate): string {
  return labelled(t, segment.label ?? t('week.named'), formatHm(segment.seconds));
}
