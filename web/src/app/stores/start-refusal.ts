import { BridgeError, withWords } from '../bridge/bridge-error';
import type { Snapshot, TodayEntry } from '../bridge/wire';
import { formatTimeOfDayExact } from '../format';

/**
 * The start of the running lot's run: its open entry, reached back through the pieces of the same
 * lot that end where the next begins (a lot cut at midnight), which a switch may still cut into.
 */
function runStart(snapshot: Snapshot): number | null {
  const status = snapshot.status;
  if (status.state !== 'running') return null;
  let start = status.since;
  const pieces = snapshot.today.entries.filter((e) => !e.removed && e.lot.id === status.lot.id && e.end != null);
  for (let piece = pieces.find((e) => e.end === start); piece; piece = pieces.find((e) => e.end === start)) {
    start = piece.start;
  }
  return start;
}

/** The latest end among the day's finished entries, when it comes after `at`. */
function lastEndAfter(entries: readonly TodayEntry[], at: number): number | null {
  const ends = entries.filter((e) => !e.removed && e.end != null && e.end > at).map((e) => e.end as number);
  return ends.length > 0 ? Math.max(...ends) : null;
}

/**
 * A refusal of the start or switch form told as what the form asked: a typed start, not an
 * entry. Both codes come from checks on entries (the cut of the running one, the entries already
 * there), so the words name the start the form may use instead.
 */
export function startRefusal(error: BridgeError, at: number | null, snapshot: Snapshot | null): BridgeError {
  if (at == null || snapshot == null) return error;
  if (error.code === 'empty_entry') {
    const start = runStart(snapshot);
    if (start != null && at <= start) return withWords(error, 'error.start.beforeRunning', { time: formatTimeOfDayExact(start) });
  }
  if (error.code === 'overlap') {
    const end = lastEndAfter(snapshot.today.entries, at);
    return end != null
      ? withWords(error, 'error.start.overlap', { time: formatTimeOfDayExact(end) })
      : withWords(error, 'error.start.overlapUnknown');
  }
  return error;
}
