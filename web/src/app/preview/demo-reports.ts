// Day and week reports of the demo, built by the same rules as the native reports.
import type { DayOff, DayReport, DayStatus, Lot, NoIdItem, ReportLine, WeekDay, WeekLine, WeekReport } from '../bridge/wire';
import { countsAsWorkDay, OffDay } from './holidays';

export const WEEKDAYS_FR = ['lundi', 'mardi', 'mercredi', 'jeudi', 'vendredi', 'samedi', 'dimanche'];
export const MONTHS_FR = ['janvier', 'février', 'mars', 'avril', 'mai', 'juin', 'juillet', 'août', 'septembre', 'octobre', 'novembre', 'décembre'];

export interface ReportEntry {
  id: number;
  lot: Lot;
  start: number;
  /** The entry's end, or now for the open entry. */
  end: number;
  note: string | null;
}

/** One line's amount: to the nearest step (halves up, at least one step), or to the nearest minute without a step. */
export function roundLineSeconds(seconds: number, minutes: number): number {
  if (seconds < 1) return 0;
  if (minutes < 1) return Math.floor((seconds + 30) / 60) * 60;
  const step = 60 * minutes;
  return Math.max(step, Math.floor((seconds + 30 * minutes) / step) * step);
}

export function formatDurationHm(seconds: number): string {
  const s = Math.max(0, seconds);
  return `${Math.floor(s / 3600)} h ${String(Math.floor((s % 3600) / 60)).padStart(2, '0')}`;
}

interface DateParts {
  year: number;
  month: number;
  day: number;
  weekday: number;
}

function parts(date: string): DateParts | null {
  const match = /^(\d{4})-(\d{2})-(\d{2})$/.exec(date);
  if (!match) return null;
  const [year, month, day] = [Number(match[1]), Number(match[2]), Number(match[3])];
  const utc = new Date(Date.UTC(year, month - 1, day));
  if (utc.getUTCMonth() !== month - 1) return null;
  return { year, month, day, weekday: (utc.getUTCDay() + 6) % 7 };
}

export function formatLongDate(date: string): string {
  const p = parts(date);
  return p ? `${WEEKDAYS_FR[p.weekday]} ${p.day} ${MONTHS_FR[p.month - 1]} ${p.year}` : date;
}

export function formatWeekSpan(monday: string, sunday: string): string {
  const a = parts(monday);
  const b = parts(sunday);
  if (!a || !b) return `${monday} au ${sunday}`;
  let first = `${WEEKDAYS_FR[a.weekday]} ${a.day}`;
  if (a.year !== b.year) first += ` ${MONTHS_FR[a.month - 1]} ${a.year}`;
  else if (a.month !== b.month) first += ` ${MONTHS_FR[a.month - 1]}`;
  return `${first} au ${WEEKDAYS_FR[b.weekday]} ${b.day} ${MONTHS_FR[b.month - 1]} ${b.year}`;
}

export function formatDayList(dates: string[]): string {
  return dates
    .map((date) => {
      const p = parts(date);
      return p ? `${WEEKDAYS_FR[p.weekday].slice(0, 3)}. ${p.day}` : date;
    })
    .join(', ');
}

function addTo<T>(list: [string, number][], name: string, seconds: number): void {
  const found = list.find(([key]) => key === name);
  if (found) found[1] += seconds;
  else list.push([name, seconds]);
}

/** The report of one day from its entries, in start order; no declared changes, no goal, a work day. */
export function buildDayReport(date: string, status: DayStatus, entries: ReportEntry[], rounding: number): DayReport {
  const lines: ReportLine[] = [];
  const items: NoIdItem[] = [];
  const notes = new Map<string, string[]>();
  const addNote = (key: string, note: string | null) => {
    const trimmed = note?.trim();
    if (!trimmed) return;
    const list = notes.get(key) ?? [];
    if (!list.includes(trimmed)) list.push(trimmed);
    notes.set(key, list);
  };
  for (const entry of entries) {
    const seconds = Math.max(0, entry.end - entry.start);
    const id = entry.lot.parent_monday_id;
    if (id != null) {
      let line = lines.find((l) => l.monday_id === id);
      if (!line) lines.push((line = { monday_id: id, label: null, subtasks: [], total: 0 }));
      if (line.label == null && entry.lot.parent_label != null && entry.lot.parent_label.trim() !== '') line.label = entry.lot.parent_label;
      const subtask = entry.lot.subtask ?? '?';
      addNote(`${id}\u0000${subtask}`, entry.note);
      addTo(line.subtasks, subtask, seconds);
    } else {
      const name = entry.lot.name ?? entry.lot.subtask ?? '?';
      addNote(`sans ID\u0000${name}`, entry.note);
      let item = items.find((i) => i.name === name);
      if (!item) items.push((item = { name, secs: 0, rounded: 0, entries: [] }));
      item.secs += seconds;
      item.entries.push({ id: entry.id, start: entry.start, end: entry.end, secs: seconds });
    }
  }
  for (const item of items) item.rounded = roundLineSeconds(item.secs, rounding);
  for (const line of lines) {
    line.subtasks = line.subtasks.map(([name, seconds]) => [name, roundLineSeconds(seconds, rounding)] as [string, number]);
    line.total = line.subtasks.reduce((sum, [, seconds]) => sum + seconds, 0);
  }
  const total = entries.reduce((sum, entry) => sum + Math.max(0, entry.end - entry.start), 0);
  let pauses = 0;
  for (let i = 1; i < entries.length; i++) pauses += Math.max(0, entries[i].start - entries[i - 1].end);
  const rounded = (item: NoIdItem) => item.rounded;
  const linesTotal = lines.reduce((sum, line) => sum + line.total, 0) + items.reduce((sum, item) => sum + rounded(item), 0);
  const start = entries[0]?.start ?? null;
  const end = entries.length ? entries[entries.length - 1].end : null;
  const withNotes = (key: string) => (notes.has(key) ? ` — ${notes.get(key)!.join(' ; ')}` : '');
  let summary = '';
  let text = '';
  if (lines.length || items.length) {
    const body: string[] = [];
    for (const line of lines) {
      body.push(`${line.label != null ? `${line.monday_id} · ${line.label}` : line.monday_id} : ${formatDurationHm(line.total)}`);
      for (const [name, seconds] of line.subtasks) body.push(`  ${name} ${formatDurationHm(seconds)}${withNotes(`${line.monday_id}\u0000${name}`)}`);
    }
    for (const item of items) body.push(`${item.name} : ${formatDurationHm(rounded(item))}${withNotes(`sans ID\u0000${item.name}`)}`);
    const rule = rounding >= 1 ? ` (arrondi à ${rounding} min)` : '';
    summary = [`Journée du ${formatLongDate(date)}`, '', ...body, '', `Total : ${formatDurationHm(linesTotal)}${rule}`].join('\n');
    const pieces: string[] = [];
    for (const line of lines) {
      line.subtasks.forEach(([name, seconds], i) => pieces.push(`${i === 0 ? `${line.monday_id} : ` : ''}${name} ${formatDurationHm(seconds)}`));
    }
    for (const item of items) pieces.push(`${item.name} : ${formatDurationHm(rounded(item))}`);
    text = pieces.join(' · ');
  }
  return {
    date,
    status,
    start,
    end,
    pauses: entries.length ? pauses : 0,
    total,
    lines,
    no_id: items,
    rounding_minutes: rounding,
    lines_total: linesTotal,
    gap: entries.length ? (end as number) - (start as number) - pauses - linesTotal : 0,
    text,
    summary,
    changes: [],
    goal_minutes: 0,
    off: null,
  };
}

export function offJson(kind: OffDay): DayOff | null {
  if (kind == null) return null;
  return {
    kind: kind.kind,
    name: kind.kind === 'holiday' ? kind.name : null,
    minutes: kind.kind === 'leave' || kind.kind === 'recovery' ? kind.minutes : null,
  };
}

export interface WeekDayInput {
  report: DayReport;
  kind: OffDay;
  entries: { lot: Lot; start: number; end: number | null; seconds: number }[];
}

/** The week of seven day reports, Monday first, as the Week tab reads it. */
export function buildWeekReport(
  days: WeekDayInput[],
  today: string,
  goalMinutes: number,
  rounding: number,
  colorOf: (mondayId: string) => number | null,
): WeekReport {
  const lines: WeekLine[] = [];
  const noId: [string, number][] = [];
  const declared: string[] = [];
  const toDeclare: string[] = [];
  let goalTotal = 0;
  const weekDays = days.map(({ report: d, kind, entries }, i): WeekDay => {
    const g = goalMinutes;
    let goal = 0;
    let worked = false;
    if (kind == null) {
      goal = Math.max(g, 0) * 60;
      worked = true;
    } else if (countsAsWorkDay(kind, g) && (kind.kind === 'leave' || kind.kind === 'recovery')) {
      goal = Math.max(0, Math.max(g, 0) - (kind.minutes ?? 0)) * 60;
      worked = true;
    }
    goalTotal += goal;
    const hasEntries = d.lines.length > 0 || d.no_id.length > 0;
    const itemsRounded = d.no_id.reduce((sum, item) => sum + (item.rounded), 0);
    const parents: { monday_id: string | null; seconds: number }[] = d.lines.filter((l) => l.total >= 1).map((l) => ({ monday_id: l.monday_id, seconds: l.total }));
    if (itemsRounded > 0) parents.push({ monday_id: null, seconds: itemsRounded });
    if (d.status === 'declared') declared.push(d.date);
    else if (hasEntries) toDeclare.push(d.date);
    for (const line of d.lines) {
      let week = lines.find((l) => l.monday_id === line.monday_id);
      if (!week) lines.push((week = { monday_id: line.monday_id, label: null, color: null, subtasks: [], total: 0 }));
      if (week.label == null && line.label != null) week.label = line.label;
      for (const [name, seconds] of line.subtasks) addTo(week.subtasks, name, seconds);
      week.total += line.total;
    }
    for (const item of d.no_id) addTo(noId, item.name, item.rounded);
    return {
      date: d.date,
      weekday: i + 1,
      worked,
      off: offJson(kind),
      status: d.status,
      total: d.total,
      lines_total: d.lines_total,
      has_entries: hasEntries,
      parents,
      lines: d.lines,
      no_id: d.no_id.map((item) => [item.name, item.rounded] as [string, number]),
      entries: entries.map((e) => ({ lot: e.lot, start: e.start, end: e.end, seconds: e.seconds })),
    };
  });
  for (const line of lines) line.color = colorOf(line.monday_id);
  const noIdTotal = noId.reduce((sum, [, seconds]) => sum + seconds, 0);
  const linesTotal = lines.reduce((sum, line) => sum + line.total, 0) + noIdTotal;
  const start = weekDays[0].date;
  const end = weekDays[weekDays.length - 1].date;
  let summary = '';
  if (lines.length || noId.length) {
    const body: string[] = [];
    for (const line of lines) {
      body.push(`${line.label != null ? `${line.monday_id} · ${line.label}` : line.monday_id} : ${formatDurationHm(line.total)}`);
      for (const [name, seconds] of line.subtasks) body.push(`  ${name} ${formatDurationHm(seconds)}`);
    }
    for (const [name, seconds] of noId) body.push(`${name} : ${formatDurationHm(seconds)}`);
    const rows = [`Semaine du ${formatWeekSpan(start, end)}`, '', ...body, '', `Total : ${formatDurationHm(linesTotal)}${rounding >= 1 ? ` (arrondi à ${rounding} min)` : ''}`];
    const lists = [
      ...(declared.length ? [`Saisis : ${formatDayList(declared)}`] : []),
      ...(toDeclare.length ? [`À saisir : ${formatDayList(toDeclare)}`] : []),
    ];
    if (lists.length) rows.push(lists.join(' · '));
    summary = rows.join('\n');
  }
  return {
    start,
    end,
    today,
    days: weekDays,
    goal_minutes: goalMinutes,
    goal_total: goalTotal,
    total: weekDays.reduce((sum, day) => sum + day.total, 0),
    lines,
    no_id: noId,
    no_id_total: noIdTotal,
    lines_total: linesTotal,
    rounding_minutes: rounding,
    declared,
    to_declare: toDeclare,
    summary,
  };
}
