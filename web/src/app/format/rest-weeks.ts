// "Rest every other week" counts whole weeks from the week of Monday 5 January 2026 (week 0),
// as the native side does. Stored patterns rely on that count, so it is kept even where it
// parts from ISO week numbers (2026 has 53 ISO weeks).

const DAY_MS = 86_400_000;
const WEEK_ZERO = Date.UTC(2026, 0, 5);

/** The Monday of the week holding a "YYYY-MM-DD" date, in UTC milliseconds. */
function mondayMs(date: string): number {
  const [y, m, d] = date.split('-').map(Number);
  const day = Date.UTC(y, m - 1, d);
  return day - ((new Date(day).getUTCDay() + 6) % 7) * DAY_MS;
}

/** Whether the week holding a date rests under a pattern of that mode: "even" rests in week 0, 2, 4… */
export function isRestWeek(date: string, mode: 'even' | 'odd'): boolean {
  const week = Math.round((mondayMs(date) - WEEK_ZERO) / (7 * DAY_MS));
  return (Math.abs(week) % 2 === 0) === (mode === 'even');
}

/** The Monday after the week holding a date, as "YYYY-MM-DD". */
export function nextMonday(date: string): string {
  return new Date(mondayMs(date) + 7 * DAY_MS).toISOString().slice(0, 10);
}
