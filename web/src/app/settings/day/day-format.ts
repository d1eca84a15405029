import type { Absence, DayReport, Lot, TodayEntry } from '../../bridge/wire';
import { formatHm, formatTimeOfDay, NBSP, pad2 } from '../../format';
import { fill, Translate } from '../../i18n';

/** One of today's entries as the Day tab lists it. */
export interface DayRow {
  id: number;
  lot: Lot;
  start: number;
  end: number | null;
  /** Worked seconds; none while open. */
  seconds: number | null;
  open: boolean;
  note: string | null;
}

/** The pieces of one lot, shown as one line. */
export interface LotGroup {
  lot: Lot;
  pieces: DayRow[];
  open: boolean;
  seconds: number;
  latest: number;
}

/** Today's entries that count, newest start first. */
export function dayRows(entries: readonly TodayEntry[]): DayRow[] {
  return entries
    .filter((e) => !e.removed)
    .map((e) => ({
      id: e.id,
      lot: e.lot,
      start: e.start,
      end: e.end,
      seconds: e.end == null ? null : Math.max(0, e.end - e.start),
      open: e.end == null,
      note: e.note,
    }))
    .sort((a, b) => b.start - a.start);
}

/** Rows grouped by lot, pieces oldest first, groups by the start of their last piece, newest first. */
export function lotGroups(rows: readonly DayRow[]): LotGroup[] {
  const byLot = new Map<number, DayRow[]>();
  for (const row of rows) {
    const pieces = byLot.get(row.lot.id);
    if (pieces) pieces.push(row);
    else byLot.set(row.lot.id, [row]);
  }
  const groups: LotGroup[] = [];
  for (const list of byLot.values()) {
    const pieces = [...list].sort((a, b) => a.start - b.start);
    const last = pieces[pieces.length - 1];
    groups.push({
      lot: last.lot,
      pieces,
      open: pieces.some((p) => p.open),
      seconds: pieces.reduce((sum, p) => sum + (p.seconds ?? 0), 0),
      latest: last.id,
    });
  }
  return groups.sort((a, b) => b.pieces[b.pieces.length - 1].start - a.pieces[a.pieces.length - 1].start);
}

/** "09:00 → 10:15", "…" for an open end. */
export function spanText(start: number, end: number | null): string {
  return `${formatTimeOfDay(start)} → ${end == null ? '…' : formatTimeOfDay(end)}`;
}

/** The slots of a group of several pieces: both spans for two, the whole stretch and the count beyond. */
export function slotsText(pieces: readonly DayRow[], t: Translate): string {
  if (pieces.length === 2) return pieces.map((p) => spanText(p.start, p.end)).join(' · ');
  const first = pieces[0];
  const last = pieces[pieces.length - 1];
  return `${spanText(first.start, last.end)} · ${fill(t('day.slots'), { n: pieces.length })}`;
}

export type GoalLeft = { kind: 'none' } | { kind: 'reached'; seconds: number } | { kind: 'left'; seconds: number };

export interface DayOverview {
  goal: number;
  total: number;
  left: GoalLeft;
  percent: number;
  fill: number;
  start: number | null;
  end: number | null;
  pauses: number;
}

/** Today against the goal: reaching it is judged on whole minutes, the percent on exact seconds. */
export function dayOverview(report: DayReport): DayOverview {
  const goal = Math.max(0, report.goal_minutes) * 60;
  const total = report.total;
  const whole = Math.floor(total / 60) * 60;
  let left: GoalLeft;
  if (goal === 0) left = { kind: 'none' };
  else if (whole >= goal) left = { kind: 'reached', seconds: whole - goal };
  else left = { kind: 'left', seconds: goal - whole };
  return {
    goal,
    total,
    left,
    percent: goal === 0 ? 0 : Math.round((total / goal) * 100),
    fill: goal === 0 ? 0 : Math.min(1, total / goal),
    start: report.start,
    end: report.end,
    pauses: report.pauses,
  };
}

export function goalText(left: GoalLeft, dayOpen: boolean, t: Translate): string {
  switch (left.kind) {
    case 'none':
      return t('day.overview.noGoal');
    case 'left':
      return fill(t(dayOpen ? 'day.overview.left' : 'day.overview.short'), { time: formatHm(left.seconds) });
    case 'reached':
      return left.seconds > 0 ? fill(t('day.overview.over'), { time: formatHm(left.seconds) }) : t('day.overview.reached');
  }
}

/** "8 h" or "7 h 30", whole minutes. */
export function formatGoal(seconds: number): string {
  const minutes = Math.round(seconds / 60);
  const hours = Math.floor(minutes / 60);
  const rest = minutes % 60;
  return rest === 0 ? `${hours}${NBSP}h` : `${hours}${NBSP}h${NBSP}${pad2(rest)}`;
}

export interface OffBanner {
  text: string;
  /** How the day counts toward the goal, as the report's goal has it. */
  hint: string;
  action: 'work' | 'remove';
}

/** The banner of a day off (or of a holiday worked). */
export function offBanner(report: DayReport | null, absence: Absence | null, t: Translate): OffBanner | null {
  const off = report?.off ?? null;
  const part = (key: string, whole: string, minutes: number | null) =>
    minutes ? fill(t(key), { duration: formatHm(minutes * 60) }) : t(whole);
  // A part-day absence only lowers the goal; the whole goal goes only when the absence covers it.
  const hint = off === null
    ? t('day.off.hintWorked')
    : off.minutes && (report?.goal_minutes ?? 0) > 0
      ? fill(t('day.off.hintPart'), { duration: formatHm(off.minutes * 60) })
      : t('day.off.hint');
  if (off?.kind === 'holiday') return { text: fill(t('day.off.holiday'), { name: off.name ?? '' }), hint, action: 'work' };
  if (off?.kind === 'leave') return { text: part('day.off.leavePart', 'day.off.leave', off.minutes), hint, action: 'remove' };
  if (off?.kind === 'recovery') return { text: part('day.off.recoveryPart', 'day.off.recovery', off.minutes), hint, action: 'remove' };
  if (absence?.kind === 'worked') return { text: t('day.off.worked'), hint, action: 'remove' };
  return null;
}

/** The colour chosen for each parent task among today's entries; a later entry wins. */
export function chosenColors(entries: readonly TodayEntry[]): Map<string, number> {
  const colors = new Map<string, number>();
  for (const e of entries) {
    if (e.lot.parent_monday_id && e.lot.parent_color != null) colors.set(e.lot.parent_monday_id, e.lot.parent_color);
  }
  return colors;
}

/** Changes whenever today's entries change (and once a minute while a lot runs). */
export function liveKey(date: string, status: string, runningMinute: number | null, entries: readonly TodayEntry[]): string {
  const parts = entries.map((e) =>
    [e.id, e.start, e.end ?? '', e.removed, e.note ?? '', e.lot.id, e.lot.parent_label ?? '', e.lot.parent_color ?? ''].join(':'),
  );
  return [date, status, runningMinute ?? '', parts.join('|')].join('#');
}
