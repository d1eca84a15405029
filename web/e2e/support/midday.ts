// The demo day of the preview mode is built back from the page's clock (entries 2 and 3 hours ago,
// a lot started 42 minutes ago) and only today's entries count: run a little after midnight, the
// day tab has nothing to edit and the finished days lie ahead of now. The browsers and the test
// process therefore share a whole-hour time zone in which the run starts at noon, so a run at any
// hour of the day sees the same day, and nothing it does crosses midnight.

import { middayZone } from './midday-zone';

export { middayZone };

/**
 * Moves this test process, and every browser it starts afterwards (they inherit its environment),
 * to the zone in which `now` is noon: the browser suites give their own clock's now. Node reads a
 * changed TZ at once.
 */
export function runAtMidday(now: Date = new Date()): string {
  const zone = middayZone(now);
  process.env['TZ'] = zone;
  return zone;
}

/** Runs in the page: its hour, its time zone and how many lots the day lists (a lot worked twice is one line). */
export function pageClock(): { hour: number; zone: string; lots: number } {
  return {
    hour: new Date().getHours(),
    zone: Intl.DateTimeFormat().resolvedOptions().timeZone,
    lots: document.querySelectorAll('.groups > .row').length,
  };
}
