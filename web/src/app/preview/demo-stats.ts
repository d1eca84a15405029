// Statistics of the demo over a period ending today, by the rules of the native statistics.
import type { Stats } from '../bridge/wire';
import { addDays, AbsenceRecord, dayKindOf, frenchHolidays, isoWeekday, OffDay } from './holidays';
import { offJson } from './demo-reports';

export const STATS_RANGE_TEXTS = ['7d', '30d', 'month', 'year', 'all'] as const;
export type StatsRangeText = (typeof STATS_RANGE_TEXTS)[number];

export interface StatsEntry {
  start: number;
  end: number;
  projectId: number;
  mondayId: string | null;
  label: string | null;
  color: number | null;
  subtask: string | null;
  name: string | null;
}

export interface StatsProject {
  id: number;
  name: string;
  color: number | null;
  archived: boolean;
}

export interface StatsInput {
  range: StatsRangeText;
  today: string;
  firstDay: string | null;
  entries: StatsEntry[];
  projects: StatsProject[];
  workDays: number[];
  restPattern: string;
  absences: AbsenceRecord[];
  goal: number;
}

export type DemoStats = Stats;

function localDate(seconds: number): string {
  const d = new Date(seconds * 1000);
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
}

/** The instant of the local midnight that begins a date. */
export function localMidnightOf(date: string): number {
  const [y, m, d] = date.split('-').map(Number);
  return Math.floor(new Date(y, m - 1, d).getTime() / 1000);
}

/** Pieces of a span cut at local midnights. */
function splitByLocalDay(from: number, to: number): { date: string; from: number; to: number }[] {
  const pieces = [];
  let t = from;
  do {
    const date = localDate(t);
    const next = localMidnightOf(addDays(date, 1));
    const end = Math.min(to, next);
    pieces.push({ date, from: t, to: end });
    t = end;
  } while (t < to);
  return pieces;
}

function daysBetween(a: string, b: string): number {
  return Math.round((Date.parse(b + 'T00:00:00Z') - Date.parse(a + 'T00:00:00Z')) / 86_400_000);
}

export function statsPeriodStart(range: StatsRangeText, today: string): string {
  switch (range) {
    case '7d':
      return addDays(today, -6);
    case '30d':
      return addDays(today, -29);
    case 'month':
      return today.slice(0, 8) + '01';
    case 'year':
      return today.slice(0, 5) + '01-01';
    default:
      return today;
  }
}

function isoWeekNumber(date: string): number {
  const thursday = addDays(date, 4 - isoWeekday(date));
  const yearStart = thursday.slice(0, 5) + '01-01';
  return Math.floor(daysBetween(yearStart, thursday) / 7) + 1;
}

function goalOf(kind: OffDay, goal: number): { worked: boolean; seconds: number } {
  if (kind == null) return { worked: true, seconds: Math.max(goal, 0) * 60 };
  if ((kind.kind === 'leave' || kind.kind === 'recovery') && kind.minutes != null) {
    if (goal > 0) return kind.minutes < goal ? { worked: true, seconds: (goal - kind.minutes) * 60 } : { worked: false, seconds: 0 };
    return { worked: true, seconds: 0 };
  }
  return { worked: false, seconds: 0 };
}

const mean = (values: number[]) => Math.floor(values.reduce((a, b) => a + b, 0) / values.length);

export function computeStats(input: StatsInput): DemoStats {
  const { today, goal } = input;
  let start = statsPeriodStart(input.range, today);
  if (input.range === 'all' && input.firstDay && input.firstDay < today) start = input.firstDay;
  const n = daysBetween(start, today) + 1;
  const prevStart = addDays(start, -n);
  const slots = new Map<string, [number, number][]>();
  for (let date = start; date <= today; date = addDays(date, 1)) slots.set(date, []);
  let previousTotal = 0;
  const hours = new Array<number>(24).fill(0);
  const projects: DemoStats['projects'] = [];
  const tasks: DemoStats['tasks'] = [];
  for (const entry of input.entries) {
    for (const piece of splitByLocalDay(entry.start, Math.max(entry.start, entry.end))) {
      const d = piece.to - piece.from;
      if (d < 1) continue;
      if (piece.date < start) {
        if (piece.date >= prevStart) previousTotal += d;
        continue;
      }
      if (piece.date > today) continue;
      slots.get(piece.date)!.push([piece.from, piece.to]);
      for (let t = piece.from; t < piece.to; ) {
        const local = new Date(t * 1000);
        const next = t - local.getMinutes() * 60 - local.getSeconds() + 3600;
        hours[local.getHours()] += Math.min(next, piece.to) - t;
        t = next;
      }
      let project = projects.find((p) => p.id === entry.projectId);
      if (!project) {
        const row = input.projects.find((p) => p.id === entry.projectId);
        projects.push((project = { id: entry.projectId, name: row?.name ?? '', color: row?.color ?? null, archived: row?.archived ?? false, total: 0 }));
      }
      project.total += d;
      const key = entry.mondayId != null
        ? { parent_monday_id: entry.mondayId, subtask: entry.subtask, name: null }
        : { parent_monday_id: null, subtask: null, name: entry.name ?? entry.subtask };
      let task = tasks.find((t) => t.project_id === entry.projectId && t.parent_monday_id === key.parent_monday_id && t.subtask === key.subtask && t.name === key.name);
      if (!task) {
        const label = entry.label != null && entry.label.trim() !== '' ? entry.label : null;
        tasks.push((task = { project_id: entry.projectId, ...key, label, color: entry.color, total: 0 }));
      } else if (task.label == null && entry.label != null) task.label = entry.label;
      task.total += d;
    }
  }
  const days: DemoStats['days'] = [];
  const weeks: DemoStats['weeks'] = [];
  const weekdays = new Array<number>(7).fill(0);
  const starts: number[] = [];
  const ends: number[] = [];
  const pauses: number[] = [];
  let streak = 0;
  let longest = 0;
  let goalDays = 0;
  let daysWorked = 0;
  let workDays = 0;
  let best: DemoStats['best_day'] = null;
  for (const [date, spans] of slots) {
    spans.sort((a, b) => a[0] - b[0]);
    const total = spans.reduce((sum, [from, to]) => sum + to - from, 0);
    const kind = dayKindOf(date, input.workDays, input.restPattern, input.absences);
    const { worked, seconds: g } = goalOf(kind, goal);
    const w = isoWeekday(date);
    weekdays[w - 1] += total;
    const monday = addDays(date, 1 - w);
    const last = weeks[weeks.length - 1];
    if (last?.start === monday) last.total += total;
    else weeks.push({ start: monday, number: isoWeekNumber(date), total });
    if (total >= 1) {
      streak++;
      longest = Math.max(longest, streak);
      if (g > 0 && total >= g) goalDays++;
      if (!best || total > best.total) best = { date, total };
      const midnight = localMidnightOf(date);
      const first = spans[0][0] - midnight;
      const lastEnd = Math.max(...spans.map(([, to]) => to)) - midnight;
      starts.push(first);
      ends.push(lastEnd);
      pauses.push(Math.max(0, lastEnd - first - total));
      daysWorked++;
    } else if (worked) {
      streak = 0;
    }
    if (worked) workDays++;
    days.push({ date, weekday: w, worked, off: offJson(kind), total });
  }
  const total = days.reduce((sum, day) => sum + day.total, 0);
  projects.sort((a, b) => b.total - a.total);
  tasks.sort((a, b) => b.total - a.total);
  return {
    range: input.range,
    start,
    end: today,
    total,
    previous_total: previousTotal,
    days_worked: daysWorked,
    work_days: workDays,
    average: daysWorked ? Math.floor(total / daysWorked) : 0,
    goal_minutes: goal,
    goal_days: goalDays,
    days,
    weeks,
    projects,
    tasks: tasks.slice(0, 8),
    weekdays,
    hours,
    avg_start: starts.length ? mean(starts) : null,
    avg_end: ends.length ? mean(ends) : null,
    avg_pauses: pauses.length ? mean(pauses) : 0,
    best_day: best,
    longest_streak: longest,
    leave_days: 0,
    recovery_balance: 0,
    recovery_negative: false,
  };
}

export function countLeaveDays(absences: AbsenceRecord[], today: string, workDays: number[], restPattern: string, goal: number): number {
  const g = goal > 0 ? goal : 420;
  let days = 0;
  for (const absence of absences) {
    if (absence.kind !== 'leave' || absence.date.slice(0, 4) !== today.slice(0, 4)) continue;
    const kind = dayKindOf(absence.date, workDays, restPattern, absences);
    if (kind?.kind !== 'leave') continue;
    days += kind.minutes == null ? 1 : Math.min(kind.minutes / g, 1);
  }
  return days;
}

export function computeRecoveryBalance(spans: [number, number][], absences: AbsenceRecord[], today: string, workDays: number[], restPattern: string, goal: number): number {
  let worked = 0;
  for (const [from, to] of spans) {
    for (const piece of splitByLocalDay(from, Math.max(from, to))) {
      if (piece.date > today) continue;
      const kind = dayKindOf(piece.date, workDays, restPattern, absences);
      const holiday = frenchHolidays(Number(piece.date.slice(0, 4))).some((h) => h.date === piece.date);
      if ((kind == null && holiday) || kind?.kind === 'rest' || kind?.kind === 'holiday') worked += piece.to - piece.from;
    }
  }
  let taken = 0;
  for (const absence of absences) {
    if (absence.kind !== 'recovery' || absence.date > today) continue;
    const kind = dayKindOf(absence.date, workDays, restPattern, absences);
    if (kind?.kind !== 'recovery') continue;
    taken += kind.minutes != null ? kind.minutes * 60 : goal > 0 ? goal * 60 : 25_200;
  }
  return worked - taken;
}
