// The browser suites' own clock. The pages build their demo days and weeks back from their clock,
// and a week shows as many days as have come: on the real date, a run would see another page each
// day of the week. Every page therefore starts at noon (in the zone the runs take, UTC) of a day
// the suites choose, Wednesday by default, and its time flows from there; the checks whose page
// depends on the weekday walk the seven days of that week.

/** Noon, UTC, of a date written YYYY-MM-DD. */
export function noonOf(date: string): number {
  const [year, month, day] = date.split('-').map(Number);
  return Date.UTC(year, month - 1, day, 12);
}

/** The day the suites' pages start on unless a check chooses another: the Wednesday of `WEEK`. */
export const SUITE_DAY = '2026-10-14';

/** Monday to Sunday of one week without a public holiday, the days a weekday walk goes through. */
export const WEEK = ['2026-10-12', '2026-10-13', '2026-10-14', '2026-10-15', '2026-10-16', '2026-10-17', '2026-10-18'] as const;

/** Their names, as a check's faults are told by day. */
export const WEEKDAY_NAMES = ['Monday', 'Tuesday', 'Wednesday', 'Thursday', 'Friday', 'Saturday', 'Sunday'] as const;

/** How far the suites' clock stands from the real one, taken once for the whole test file. */
const SUITE_OFFSET = noonOf(SUITE_DAY) - Date.now();

/** Now on the suites' clock, in milliseconds: the instant every page of the file reads too. */
export function suiteNow(): number {
  return Date.now() + SUITE_OFFSET;
}

/** A date on the suites' clock, as `new Date()` gives the real one. */
export function suiteDate(): Date {
  return new Date(suiteNow());
}

/**
 * How far a page's clock stands from the real one: the suites' own, or, given a day, one that
 * starts at that day's noon now.
 */
export function clockOffset(day?: string): number {
  return day == null ? SUITE_OFFSET : noonOf(day) - Date.now();
}

/**
 * Runs in the page before its own scripts: its `Date` reads the real clock moved by `offset`
 * milliseconds, and time flows as usual. A clock the check installed itself (Playwright's fixed
 * time) is left alone.
 */
export function shiftPageClock(offset: number): void {
  const Real = Date as DateConstructor & { isFake?: boolean; shifted?: boolean };
  if (Real.isFake || Real.shifted) return;
  function Shifted(this: unknown, ...args: unknown[]): Date | string {
    if (!new.target) return new Real(Real.now() + offset).toString();
    return args.length === 0 ? new Real(Real.now() + offset) : new (Real as unknown as new (...a: unknown[]) => Date)(...args);
  }
  // Not enumerable, as the real ones: a clock installed over this one (Playwright's) copies the
  // enumerable members of the Date it finds over its own, and would read its `now` from this one.
  const own = (value: unknown) => ({ value, writable: true, configurable: true, enumerable: false });
  Object.defineProperties(Shifted, {
    prototype: { value: Real.prototype },
    now: own(() => Real.now() + offset),
    parse: own(Real.parse),
    UTC: own(Real.UTC),
    shifted: own(true),
  });
  globalThis.Date = Shifted as unknown as DateConstructor;
}
