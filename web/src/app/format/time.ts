import { Language } from '../i18n/language';
import { fill } from '../i18n/texts';

/**
 * Binds a figure to its unit and the parts of a duration to one another, in every language: "5 h 25"
 * laid out in a narrow column never leaves "25" alone on the next line.
 */
export const NBSP = '\u00a0';

/** At least two digits, a leading zero below 10. */
export function pad2(n: number): string {
  return n < 10 ? `0${n}` : String(n);
}

function wholeSeconds(seconds: number): number {
  return Math.floor(Math.max(0, seconds));
}

/** HH:MM:SS; hours are not wrapped. */
export function formatClock(seconds: number): string {
  const s = wholeSeconds(seconds);
  const h = Math.floor(s / 3600);
  const m = Math.floor((s % 3600) / 60);
  return `${pad2(h)}:${pad2(m)}:${pad2(s % 60)}`;
}

/** "H h MM", whole minutes. */
export function formatHm(seconds: number): string {
  const minutes = Math.floor(Math.max(0, seconds) / 60);
  return `${Math.floor(minutes / 60)}${NBSP}h${NBSP}${pad2(minutes % 60)}`;
}

/** "H:MM", whole minutes. */
export function formatHmColon(seconds: number): string {
  const minutes = Math.floor(Math.max(0, seconds) / 60);
  return `${Math.floor(minutes / 60)}:${pad2(minutes % 60)}`;
}

/** "H:MM:SS" from one hour on, else "MM:SS". */
export function formatCountdown(seconds: number): string {
  const s = wholeSeconds(seconds);
  const h = Math.floor(s / 3600);
  const m = Math.floor((s % 3600) / 60);
  const rest = `${pad2(m)}:${pad2(s % 60)}`;
  return h >= 1 ? `${h}:${rest}` : rest;
}

/** Local "HH:MM" of an instant in epoch seconds. */
export function formatTimeOfDay(instant: number): string {
  const d = new Date(instant * 1000);
  return `${pad2(d.getHours())}:${pad2(d.getMinutes())}`;
}

/** Local "HH:MM" of an instant, "HH:MM:SS" when it falls between two minutes. */
export function formatTimeOfDayExact(instant: number): string {
  const seconds = new Date(instant * 1000).getSeconds();
  return seconds === 0 ? formatTimeOfDay(instant) : `${formatTimeOfDay(instant)}:${pad2(seconds)}`;
}

/** The local midnight that ends the day of an instant. */
export function midnightAfter(instant: number): number {
  const d = new Date(instant * 1000);
  return Math.floor(new Date(d.getFullYear(), d.getMonth(), d.getDate() + 1).getTime() / 1000);
}

/** "45 min", "1 h", "1 h 30". */
export function formatMinutes(minutes: number): string {
  if (minutes < 60) return `${minutes}${NBSP}min`;
  const h = Math.floor(minutes / 60);
  const m = minutes % 60;
  return m === 0 ? `${h}${NBSP}h` : `${h}${NBSP}h${NBSP}${pad2(m)}`;
}

/** Local date "YYYY-MM-DD" of an instant in milliseconds. */
export function localDateOf(ms: number): string {
  const d = new Date(ms);
  return `${d.getFullYear()}-${pad2(d.getMonth() + 1)}-${pad2(d.getDate())}`;
}

/** Parses "YYYY-MM-DD" as a local calendar date at noon (safe from DST shifts). */
export function parseLocalDate(date: string): Date | null {
  const m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(date);
  if (!m) return null;
  return new Date(Number(m[1]), Number(m[2]) - 1, Number(m[3]), 12);
}

/** Short weekday, day number and short month of a local date (today when none), as the language writes them. */
export function formatDayLabel(date: string | null | undefined, language: Language): string {
  const d = (date && parseLocalDate(date)) || new Date();
  return new Intl.DateTimeFormat(language, { weekday: 'short', day: 'numeric', month: 'short' }).format(d);
}

/** How many local dates lie from the date of `instant` to that of `now` (epoch seconds): 1 for yesterday. */
export function localDaysBefore(instant: number, now: number): number {
  const then = parseLocalDate(localDateOf(instant * 1000))!;
  const today = parseLocalDate(localDateOf(now * 1000))!;
  return Math.round((today.getTime() - then.getTime()) / 86_400_000);
}

/**
 * An instant as a sentence names it, after its verb: its "HH:MM" on the date of `now`; on an
 * earlier date, with its day as the notifications name it: "yesterday at 23:00", the weekday
 * within the past week ("on Friday at 23:00"), the date further back, with its year when that is
 * not the current one.
 */
export function formatMoment(instant: number, now: number, t: (key: string) => string, language: Language): string {
  const time = formatTimeOfDay(instant);
  const back = localDaysBefore(instant, now);
  if (back <= 0) return time;
  if (back === 1) return fill(t('moment.yesterday'), { time });
  const date = new Date(instant * 1000);
  const options: Intl.DateTimeFormatOptions =
    back < 7 ? { weekday: 'long' }
    : date.getFullYear() === new Date(now * 1000).getFullYear() ? { weekday: 'long', day: 'numeric', month: 'long' }
    : { weekday: 'long', day: 'numeric', month: 'long', year: 'numeric' };
  const day = new Intl.DateTimeFormat(language, options).format(date);
  return fill(t('moment.on'), { day, time });
}
