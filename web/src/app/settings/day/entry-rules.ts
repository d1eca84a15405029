import type { AbsenceKind, AddEntryRequest, EditEntryRequest, Lot } from '../../bridge/wire';
import { formatTimeOfDay, isTaskId, midnightAfter, NBSP, pad2, parseLocalDate, parseTimeOfDay, timeOnDay } from '../../format';
import type { ParentEdit } from '../stores';

export type SpanReason = 'bad-start' | 'bad-end' | 'end-before-start' | 'past-midnight';
export type SpanCheck = { ok: true; from: number; to: number } | { ok: false; reason: SpanReason };

export const SPAN_REASON_KEYS: Readonly<Record<SpanReason, string>> = {
  'bad-start': 'day.badStart',
  'bad-end': 'day.badEnd',
  'end-before-start': 'day.endBeforeStart',
  'past-midnight': 'day.pause.withinDay',
};

/** A form's field that a refusal belongs under. */
export type FormField = 'start' | 'end' | 'name' | 'taskId';

/** A refusal as a text key, with the field at fault. */
export interface FieldRefusal {
  key: string;
  field: FormField;
}

/** A span's refusal under the field at fault: an end before its start is the end's to change. */
export function spanRefusal(reason: SpanReason): FieldRefusal {
  return { key: SPAN_REASON_KEYS[reason], field: reason === 'bad-start' ? 'start' : 'end' };
}

/** Reads a start and an end typed as times of the given local day. */
export function checkSpan(startText: string, endText: string, date: string): SpanCheck {
  const noon = noonOf(date);
  return spanOf(timeOnDay(startText, noon), timeOnDay(endText, noon));
}

function noonOf(date: string): number {
  return parseLocalDate(date)?.getTime() ?? Date.now();
}

/** Half a day: an end this much earlier than its start reads as the early hours of the next day. */
const HALF_DAY = 12 * 3600;

/**
 * Reads a break typed as times of the given local day. A break stays within its day: an end
 * typed 00:00 after a later start is that night's midnight, which it may reach; an end so much
 * earlier than its start that it reads as the next morning (23:00 → 00:30) is past midnight,
 * which is told as such rather than as an end before the start.
 */
export function checkBreakSpan(startText: string, endText: string, date: string): SpanCheck {
  const noon = noonOf(date);
  const from = timeOnDay(startText, noon);
  const to = timeOnDay(endText, noon);
  if (from === null || to === null || to > from) return spanOf(from, to);
  const midnight = midnightAfter(noon / 1000);
  if (to === timeOnDay('00:00', noon) && from > to) return { ok: true, from, to: midnight };
  return from - to > HALF_DAY ? { ok: false, reason: 'past-midnight' } : spanOf(from, to);
}

/** A start and an end as read (null when unreadable), checked in that order. */
function spanOf(from: number | null, to: number | null): SpanCheck {
  if (from === null) return { ok: false, reason: 'bad-start' };
  if (to === null) return { ok: false, reason: 'bad-end' };
  if (to <= from) return { ok: false, reason: 'end-before-start' };
  return { ok: true, from, to };
}

export interface EntryDraft {
  parentName: string;
  parentId: string;
  subtask: string;
  start: string;
  end: string;
}

export const EMPTY_ENTRY_DRAFT: EntryDraft = { parentName: '', parentId: '', subtask: '', start: '', end: '' };

export type EntryCheck = SpanCheck | { ok: false; reason: 'need-parent-or-name' };

export function checkEntryDraft(draft: EntryDraft, date: string): EntryCheck {
  if (draft.parentId.trim() === '' && draft.parentName.trim() === '') return { ok: false, reason: 'need-parent-or-name' };
  return checkSpan(draft.start, draft.end, date);
}

const orNull = (text: string) => (text.trim() === '' ? null : text.trim());

/** The request of a forgotten entry: a task ID takes the name as its label, else the name names the lot. */
export function addRequestOf(draft: EntryDraft, from: number, to: number): AddEntryRequest {
  const id = orNull(draft.parentId);
  return {
    parent_monday_id: id,
    parent_label: id ? orNull(draft.parentName) : null,
    name: id ? null : orNull(draft.parentName),
    subtask: orNull(draft.subtask),
    from,
    to,
  };
}

/** Seconds as rounded whole minutes: "45 min", "1 h 05". */
export function formatLength(seconds: number): string {
  const minutes = Math.round(seconds / 60);
  if (minutes < 60) return `${minutes}${NBSP}min`;
  return `${Math.floor(minutes / 60)}${NBSP}h${NBSP}${pad2(minutes % 60)}`;
}

/** The inline edit form of an entry, as typed. */
export interface EditForm {
  start: string;
  end: string;
  note: string;
  name: string;
  taskId: string;
  subtask: string;
  color: number | null;
}

export interface EditedEntry {
  start: number;
  end: number | null;
  note: string | null;
  lot: Lot;
}

/** What to send for an edited entry: only the members that changed, and the parent's colour when it changed. */
export function editRequestOf(entry: EditedEntry, form: EditForm, from: number, to: number): { changes: EditEntryRequest; parent: ParentEdit | null } {
  const changes: EditEntryRequest = {};
  if (from !== entry.start) changes.from = from;
  if (to !== entry.end) changes.to = to;
  if (form.note.trim() !== (entry.note ?? '')) changes.note = form.note;
  const lot = entry.lot;
  const name = form.name.trim();
  const taskId = form.taskId.trim();
  const subtask = form.subtask.trim();
  const lotName = (lot.parent_monday_id ? lot.parent_label : lot.name) ?? '';
  if (name !== lotName || taskId !== (lot.parent_monday_id ?? '') || subtask !== (lot.subtask ?? '')) {
    changes.parent_monday_id = taskId;
    changes.parent_label = taskId ? name : '';
    changes.name = taskId ? '' : name;
    changes.subtask = subtask;
  }
  const parent = taskId !== '' && form.color !== (lot.parent_color ?? null)
    ? { mondayId: taskId, label: name === '' ? null : name, color: form.color }
    : null;
  return { changes, parent };
}

/** The instants an entry had when its edit form opened: a time field left as shown keeps its own. */
export interface EditedSpan {
  start: number;
  end: number | null;
}

/**
 * The edited span: a field still showing the stored time (to the minute) stands for the stored
 * instant, seconds included, so that an entry shorter than a minute can be edited without touching
 * its times; only what the user typed is read and checked.
 */
export function checkEditSpan(form: Pick<EditForm, 'start' | 'end'>, entry: EditedSpan, date: string): SpanCheck {
  const noon = noonOf(date);
  const from = form.start === formatTimeOfDay(entry.start) ? entry.start : timeOnDay(form.start, noon);
  const to = entry.end != null && form.end === formatTimeOfDay(entry.end) ? entry.end : timeOnDay(form.end, noon);
  return spanOf(from, to);
}

/** The edit form's refusal (the span first, then the lot); null when it can be saved. */
export function editRefusal(form: EditForm, entry: EditedSpan, date: string): FieldRefusal | null {
  const span = checkEditSpan(form, entry, date);
  if (!span.ok) return spanRefusal(span.reason);
  const taskId = form.taskId.trim();
  if (taskId !== '' && !isTaskId(taskId)) return { key: 'error.invalid_monday_id', field: 'taskId' };
  if (taskId === '' && form.name.trim() === '') return { key: 'day.dialog.needParent', field: 'name' };
  return null;
}

export type AbsenceMode = 'day' | 'half' | 'range';

export interface AbsenceDraft {
  kind: Extract<AbsenceKind, 'leave' | 'recovery'>;
  mode: AbsenceMode;
  date: string;
  to: string;
  duration: string;
}

export type AbsenceReason = 'bad-date' | 'bad-duration' | 'bad-range' | 'too-long';
export type AbsenceCheck =
  | { ok: true; kind: AbsenceDraft['kind']; mode: AbsenceMode; from: string; to: string; minutes: number | null; days: number }
  | { ok: false; reason: AbsenceReason };

export const ABSENCE_REASON_KEYS: Readonly<Record<AbsenceReason, string>> = {
  'bad-date': 'day.absence.badDate',
  'bad-duration': 'day.absence.badDuration',
  'bad-range': 'day.absence.badRange',
  'too-long': 'day.absence.tooLong',
};

export const MAX_ABSENCE_DAYS = 366;

/** Noon of a real calendar date typed as "YYYY-MM-DD"; null for "2026-02-30" and the like. */
function realDateNoon(text: string): Date | null {
  const m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(text);
  if (!m) return null;
  const d = new Date(Number(m[1]), Number(m[2]) - 1, Number(m[3]), 12);
  return d.getFullYear() === Number(m[1]) && d.getMonth() === Number(m[2]) - 1 && d.getDate() === Number(m[3]) ? d : null;
}

export function checkAbsenceDraft(draft: AbsenceDraft): AbsenceCheck {
  const date = draft.date.trim();
  const start = realDateNoon(date);
  if (!start) return { ok: false, reason: 'bad-date' };
  const base = { kind: draft.kind, mode: draft.mode, from: date };
  if (draft.mode === 'day') return { ok: true, ...base, to: date, minutes: null, days: 1 };
  if (draft.mode === 'half') {
    const time = parseTimeOfDay(draft.duration);
    const minutes = time ? time.hours * 60 + time.minutes : 0;
    if (minutes <= 0) return { ok: false, reason: 'bad-duration' };
    return { ok: true, ...base, to: date, minutes, days: 1 };
  }
  const to = draft.to.trim();
  const end = realDateNoon(to);
  if (!end) return { ok: false, reason: 'bad-date' };
  if (end < start) return { ok: false, reason: 'bad-range' };
  const days = Math.round((end.getTime() - start.getTime()) / 86_400_000) + 1;
  if (days > MAX_ABSENCE_DAYS) return { ok: false, reason: 'too-long' };
  return { ok: true, ...base, to, minutes: null, days };
}

const TIME_CODES = new Set(['in_future', 'overlap', 'empty_entry', 'too_old', 'invalid_time', 'clock_behind']);
const LOT_CODES = new Set(['invalid_monday_id', 'invalid_name', 'reference_missing', 'parent_not_found', 'subtask_not_found']);

/**
 * What a refusal of an entry judged: the fields of its times, or of its lot; any other refusal
 * judged the whole form.
 */
export function entryJudges(times: readonly string[], lot: readonly string[]): (code: string) => readonly string[] | null {
  return (code) => (TIME_CODES.has(code) ? times : LOT_CODES.has(code) ? lot : null);
}
