// Apart from midday.ts, which sets the process's zone, so that the front end's unit tests can read it too.

/**
 * The whole-hour zone ("Etc/GMT-3" is UTC+3) in which `now` falls between 12:00 and 12:59, by the
 * name the engines give it back (they call "Etc/GMT" "UTC").
 */
export function middayZone(now: Date = new Date()): string {
  const offset = 12 - now.getUTCHours();
  if (offset === 0) return 'UTC';
  return offset > 0 ? `Etc/GMT-${offset}` : `Etc/GMT+${-offset}`;
}
