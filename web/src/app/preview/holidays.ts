// French public holidays and day kinds, as the native side computes them, for the demo data.

import { isRestWeek } from '../format/rest-weeks';

export interface Holiday {
  date: string;
  name: string;
}

export interface AbsenceRecord {
  date: string;
  kind: 'leave' | 'worked' | 'recovery';
  minutes: number | null;
}

export type OffDay =
  | { kind: 'rest' }
  | { kind: 'holiday'; name: string }
  | { kind: 'leave' | 'recovery'; minutes: number | null }
  | null;

const DAY_MS = 86_400_000;

function dateText(year: number, month: number, day: number): string {
  return `${String(year).padStart(4, '0')}-${String(month).padStart(2, '0')}-${String(day).padStart(2, '0')}`;
}

/** A date text as a UTC midnight, so that day arithmetic ignores daylight saving. */
function utcMs(date: string): number {
  const [y, m, d] = date.split('-').map(Number);
  return Date.UTC(y, m - 1, d);
}

function textOfUtc(ms: number): string {
  const d = new Date(ms);
  return dateText(d.getUTCFullYear(), d.getUTCMonth() + 1, d.getUTCDate());
}

export function addDays(date: string, days: number): string {
  return textOfUtc(utcMs(date) + days * DAY_MS);
}

/** ISO weekday, Monday 1 to Sunday 7. */
export function isoWeekday(date: string): number {
  const day = new Date(utcMs(date)).getUTCDay();
  return day === 0 ? 7 : day;
}

export function mondayOf(date: string): string {
  return addDays(date, 1 - isoWeekday(date));
}

/** Easter Sunday by the anonymous Gregorian algorithm. */
export function easterSunday(year: number): string {
  const a = year % 19;
  const b = Math.floor(year / 100);
  const c = year % 100;
  const d = Math.floor(b / 4);
  const e = b % 4;
  const f = Math.floor((b + 8) / 25);
  const g = Math.floor((b - f + 1) / 3);
  const h = (19 * a + b - d - g + 15) % 30;
  const i = Math.floor(c / 4);
  const k = c % 4;
  const l = (32 + 2 * e + 2 * i - h - k) % 7;
  const m = Math.floor((a + 11 * h + 22 * l) / 451);
  const month = Math.floor((h + l - 7 * m + 114) / 31);
  const day = ((h + l - 7 * m + 114) % 31) + 1;
  return dateText(year, month, day);
}

export function frenchHolidays(year: number): Holiday[] {
  const easter = easterSunday(year);
  const holidays: Holiday[] = [
    { date: dateText(year, 1, 1), name: "Jour de l'An" },
    { date: addDays(easter, 1), name: 'Lundi de Pâques' },
    { date: dateText(year, 5, 1), name: 'Fête du Travail' },
    { date: dateText(year, 5, 8), name: 'Victoire 1945' },
    { date: addDays(easter, 39), name: 'Ascension' },
    { date: addDays(easter, 50), name: 'Lundi de Pentecôte' },
    { date: dateText(year, 7, 14), name: 'Fête nationale' },
    { date: dateText(year, 8, 15), name: 'Assomption' },
    { date: dateText(year, 11, 1), name: 'Toussaint' },
    { date: dateText(year, 11, 11), name: 'Armistice 1918' },
    { date: dateText(year, 12, 25), name: 'Noël' },
  ];
  return holidays.sort((x, y) => x.date.localeCompare(y.date));
}

export function holidayName(date: string): string | null {
  const year = Number(date.slice(0, 4));
  return frenchHolidays(year).find((holiday) => holiday.date === date)?.name ?? null;
}

const BIWEEKLY = /^(biweekly-odd|biweekly):(.*)$/;

function biweeklyDays(pattern: string): { odd: boolean; days: number[] } | null {
  const match = BIWEEKLY.exec(pattern);
  if (!match) return null;
  const parts = match[2].split(',');
  const days: number[] = [];
  for (const part of parts) {
    if (!/^[1-7]$/.test(part)) return null;
    const day = Number(part);
    if (days.length > 0 && day <= days[days.length - 1]) return null;
    days.push(day);
  }
  return { odd: match[1] === 'biweekly-odd', days };
}

export function dayKindOf(date: string, workDays: readonly number[], restPattern: string, absences: readonly AbsenceRecord[]): OffDay {
  const weekday = isoWeekday(date);
  const pattern = biweeklyDays(restPattern);
  if (!workDays.includes(weekday)) return { kind: 'rest' };
  if (pattern && pattern.days.includes(weekday) && isRestWeek(date, pattern.odd ? 'odd' : 'even')) return { kind: 'rest' };
  const absence = absences.find((candidate) => candidate.date === date);
  if (absence?.kind === 'worked') return null;
  const holiday = holidayName(date);
  if (holiday) return { kind: 'holiday', name: holiday };
  if (absence) return { kind: absence.kind, minutes: absence.minutes };
  return null;
}

export function countsAsWorkDay(kind: OffDay, goalMinutes: number): boolean {
  if (kind == null) return true;
  if ((kind.kind === 'leave' || kind.kind === 'recovery') && kind.minutes != null) {
    return goalMinutes <= 0 || kind.minutes < goalMinutes;
  }
  return false;
}

export function dayGoalSeconds(goalMinutes: number, kind: OffDay): number {
  const goal = Math.max(0, goalMinutes) * 60;
  if (kind == null) return goal;
  if (countsAsWorkDay(kind, goalMinutes)) {
    const minutes = 'minutes' in kind ? (kind.minutes ?? 0) : 0;
    return Math.max(0, goal - minutes * 60);
  }
  return 0;
}
