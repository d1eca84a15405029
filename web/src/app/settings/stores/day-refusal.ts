import { BridgeError, withWords } from '../../bridge/bridge-error';
import type { PlannedPause, TodayEntry } from '../../bridge/wire';
import { formatTimeOfDay, formatTimeOfDayExact } from '../../format';

/**
 * An entry added or edited is refused in_future for its end alone: the native side checks the end,
 * which is never earlier than the start, so the end is what has not come yet.
 */
export function entryRefusal(error: BridgeError, end: number | null | undefined): BridgeError {
  if (error.code !== 'in_future' || end == null) return error;
  return withWords(error, 'error.in_future.end', { time: formatTimeOfDay(end) });
}

/** A past break is refused in_future for its end, as an entry is. */
export function pauseAddRefusal(error: BridgeError, from: number, to: number, planned: readonly PlannedPause[]): BridgeError {
  if (error.code === 'in_future') return withWords(error, 'error.in_future.breakEnd', { time: formatTimeOfDay(to) });
  if (error.code !== 'invalid_pause') return error;
  const crossed = planned.find((p) => p.from < to && from < p.to);
  if (!crossed) return error;
  return withWords(error, 'error.pause.plannedOverlap', {
    span: `${formatTimeOfDay(crossed.from)} → ${formatTimeOfDay(crossed.to)}`,
  });
}

/**
 * A break moved so far that an entry beside it would keep no time is refused empty_entry: the
 * words name the bound it crossed, the start of the entry before it or the end of the one after.
 */
export function pauseMoveRefusal(
  error: BridgeError,
  from: number,
  to: number,
  before: TodayEntry | undefined,
  after: TodayEntry | undefined,
  now: number,
): BridgeError {
  if (error.code !== 'empty_entry') return error;
  if (before && from <= before.start) {
    return withWords(error, 'error.pause.startsTooEarly', { time: formatTimeOfDayExact(before.start) });
  }
  if (after?.end != null && to >= after.end) {
    return withWords(error, 'error.pause.endsTooLate', { time: formatTimeOfDayExact(after.end) });
  }
  if (after && after.end == null) return withWords(error, 'error.pause.endsAfterNow', { time: formatTimeOfDay(now) });
  return error;
}

/** A planned break is refused its cancelling once it has ended (it has taken place) or has gone. */
export function plannedCancelRefusal(error: BridgeError): BridgeError {
  return error.code === 'invalid_pause' ? withWords(error, 'error.pause.plannedGone') : error;
}
