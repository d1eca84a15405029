import { Language } from '../i18n/language';

export interface Choice<T> {
  value: T;
  label: string;
}

export const STATS_RANGES = ['7d', '30d', 'month', 'year', 'all'] as const;
export const GOAL_CHOICES: readonly number[] = Array.from({ length: 33 }, (_, i) => i * 30);
export const CLOSE_REMINDER_CHOICES: readonly string[] = [
  '',
  ...Array.from({ length: 15 }, (_, i) => `${15 + Math.floor(i / 2)}:${i % 2 ? '30' : '00'}`),
];
export const ROUNDING_CHOICES: readonly number[] = [0, 5, 10, 15];
export const FORGOTTEN_CHOICES: readonly number[] = [0, 60, 120, 180, 240];
export const TIMER_REMINDER_CHOICES: readonly number[] = [0, 1, 2, 5, 10];
export const ABSENCE_CHOICES: readonly number[] = [0, 5, 10, 15, 20, 30];

/** Keeps a stored value that is not among the offered choices visible. */
export function withCurrent<T>(options: Choice<T>[], current: T, label: string): Choice<T>[] {
  return options.some((o) => o.value === current) ? options : [...options, { value: current, label }];
}

function numericReading(value: unknown): number {
  const text = String(value);
  if (text === '') return -1;
  if (/^\d+$/.test(text)) return Number(text);
  return Number(text.replace(':', ''));
}

export function sortedWithCurrent<T>(options: Choice<T>[], current: T, label: string): Choice<T>[] {
  return [...withCurrent(options, current, label)].sort(
    (a, b) => numericReading(a.value) - numericReading(b.value),
  );
}

/** The work_days setting with one weekday switched. */
export function toggleWorkDay(days: readonly number[], day: number): string {
  const next = days.includes(day) ? days.filter((d) => d !== day) : [...days, day];
  return [...next].sort((a, b) => a - b).join(',');
}

export type RestMode = 'weekly' | 'even' | 'odd';

export interface RestPattern {
  mode: RestMode;
  days: number[] | null;
}

export function readRestPattern(text: string): RestPattern {
  let mode: RestMode;
  let list: string;
  if (text.startsWith('biweekly-odd:')) {
    mode = 'odd';
    list = text.slice('biweekly-odd:'.length);
  } else if (text.startsWith('biweekly:')) {
    mode = 'even';
    list = text.slice('biweekly:'.length);
  } else {
    return { mode: 'weekly', days: null };
  }
  const parts = list.split(',').map((p) => p.trim());
  if (list.trim() === '' || parts.some((p) => !/^[1-7]$/.test(p))) return { mode: 'weekly', days: null };
  return { mode, days: parts.map(Number) };
}

export function writeRestPattern(mode: RestMode, days: readonly number[]): string {
  if (mode === 'weekly' || days.length === 0) return 'weekly';
  const distinct = [...new Set(days)].sort((a, b) => a - b);
  return `${mode === 'odd' ? 'biweekly-odd:' : 'biweekly:'}${distinct.join(',')}`;
}

export function chooseRestMode(current: string, mode: RestMode): string {
  if (mode === 'weekly') return writeRestPattern('weekly', []);
  const days = readRestPattern(current).days ?? [];
  return writeRestPattern(mode, days.length ? days : [1]);
}

export function toggleRestDay(current: string, day: number): string {
  const { mode, days } = readRestPattern(current);
  const list = days ?? [];
  return writeRestPattern(mode, list.includes(day) ? list.filter((d) => d !== day) : [...list, day]);
}

export interface WeekdayLabel {
  day: number;
  initial: string;
  name: string;
}

/** Monday to Sunday in the language, from the week that begins on Monday 26 October 2026. */
export function weekdayLabels(language: Language): WeekdayLabel[] {
  const narrow = new Intl.DateTimeFormat(language, { weekday: 'narrow' });
  const long = new Intl.DateTimeFormat(language, { weekday: 'long' });
  return Array.from({ length: 7 }, (_, i) => {
    const d = new Date(2026, 9, 26 + i, 12);
    return { day: i + 1, initial: narrow.format(d).toUpperCase(), name: long.format(d) };
  });
}

