import { BridgeError, factsOf, withWords } from '../../bridge/bridge-error';
import { formatTimeOfDay, formatTimeOfDayExact, midnightAfter } from '../../format';
import { minuteFrom } from '../../stores/start-refusal';

const span = (start: number, end: number) => `${formatTimeOfDayExact(start)} → ${formatTimeOfDayExact(end)}`;

/**
 * An entry added or edited, refused in_future for its end (the native side checks the end, which
 * is never earlier than the start), or refused for the entry it overlaps, named with its span.
 * `start`: the start sent, when the form sent one. An entry that starts once the running lot has
 * begun cannot be made to end before it: the time has to be cut out of the running lot first.
 */
export function entryRefusal(error: BridgeError, end: number | null | undefined, start?: number | null): BridgeError {
  const facts = factsOf(error);
  if (error.code === 'in_future') {
    const time = facts.at ?? end;
    return time == null ? error : withWords(error, 'error.in_future.end', { time: formatTimeOfDay(time) });
  }
  const met = facts.entry;
  if (error.code !== 'overlap' || !met) return error;
  if (!met.open) return withWords(error, 'error.overlap.entry', { lot: met.lot, span: span(met.start, met.end) });
  const since = { lot: met.lot, time: formatTimeOfDayExact(met.start) };
  if (start == null || end == null || start < met.start) return withWords(error, 'error.overlap.running', since);
  return withWords(error, 'error.overlap.runningLater', { ...since, ...breakOver(start, end) });
}

/** A break the break form takes (whole minutes) that frees [from, to) in the entry running over it. */
function breakOver(from: number, to: number): { from: string; to: string } {
  return { from: formatTimeOfDay(from), to: formatTimeOfDay(minuteFrom(to)) };
}

/**
 * Undo refused because the entry it would write back (the one deleted, or an edited one as it
 * was) meets another entry. The user pressed Undo and typed nothing: the words say what would
 * come back, what took its place, and a way round that Undo itself cannot take (pressing it
 * after changing the other entry would only take back that change). The times offered to type
 * are whole minutes, as the fields take them, within the time the other entries leave free and
 * already past, so that typed as told they are accepted. `kind`: the kind of the change Undo was
 * taking back.
 */
export function undoRefusal(error: BridgeError, kind: string | null): BridgeError {
  const facts = factsOf(error);
  const met = facts.entry;
  if (error.code !== 'overlap' || !met) return error;
  const restored = facts.restored;
  const metValues = { met: met.lot, metSpan: span(met.start, met.end) };
  const typed = restored && !restored.open ? typedSpan(restored, facts.free ?? restored) : null;
  if (!restored || !typed) return withWords(error, 'error.undo.overlap', metValues);
  const edited = kind === 'edit_entry';
  const values = {
    lot: restored.lot,
    span: span(restored.start, restored.end),
    ...metValues,
    from: formatTimeOfDay(typed.from),
    to: formatTimeOfDay(typed.to),
  };
  // The break frees the part of the running entry the span typed back lies over; when rounding
  // left that span clear of it, there is nothing to cut.
  const cutFrom = Math.max(typed.from, minuteAt(met.start));
  if (!met.open || cutFrom >= typed.to) {
    return withWords(error, edited ? 'error.undo.overlap.edited' : 'error.undo.overlap.deleted', values);
  }
  return withWords(error, edited ? 'error.undo.overlap.editedRunning' : 'error.undo.overlap.deletedRunning', {
    ...values,
    since: formatTimeOfDayExact(met.start),
    cutFrom: formatTimeOfDay(cutFrom),
  });
}

/** The whole minute an instant falls in. */
function minuteAt(instant: number): number {
  return instant - new Date(instant * 1000).getSeconds();
}

/** The whole minute nearest to an instant (half a minute rounds up). */
function nearestMinute(instant: number): number {
  const minute = minuteAt(instant);
  return instant - minute < 30 ? minute : minuteFrom(instant);
}

/**
 * The span of whole minutes nearest to an entry's, within the time left free around it: each bound
 * goes to its nearest minute, or inwards where that would leave the free time (the end of the entry
 * before, the start of the one after, now); an entry within one minute takes the whole of it if
 * that is free. The end stays before midnight, which the fields would read as the day's start.
 * Null when no minute lies free.
 */
function typedSpan(entry: { start: number; end: number }, free: { start: number; end: number }): { from: number; to: number } | null {
  const first = minuteFrom(free.start);
  const last = minuteAt(Math.min(free.end, midnightAfter(entry.start) - 1));
  let from = Math.max(nearestMinute(entry.start), first);
  let to = Math.min(nearestMinute(entry.end), last);
  if (to <= from) {
    from = Math.max(minuteAt(entry.start), first);
    to = Math.min(minuteFrom(entry.end), last);
  }
  return to > from ? { from, to } : null;
}

/**
 * A break added: in_future for its end, as an entry; a day's bounds crossed; and invalid_pause
 * told by the rule it broke (no tracked time to take off, a planned break met, an end that
 * passed while it was being planned).
 */
export function pauseAddRefusal(error: BridgeError, from: number, to: number): BridgeError {
  const facts = factsOf(error);
  if (error.code === 'in_future') return withWords(error, 'error.in_future.breakEnd', { time: formatTimeOfDay(facts.at ?? to) });
  if (error.code === 'crosses_midnight') return withWords(error, 'day.pause.withinDay');
  if (error.code !== 'invalid_pause') return error;
  switch (facts.rule) {
    case 'untracked':
      return withWords(error, 'error.pause.untracked', { from: formatTimeOfDay(from), to: formatTimeOfDay(to) });
    case 'planned_overlap':
      return facts.pause
        ? withWords(error, 'error.pause.plannedOverlap', { span: `${formatTimeOfDay(facts.pause.start)} → ${formatTimeOfDay(facts.pause.end)}` })
        : error;
    case 'passed':
      return withWords(error, 'error.pause.passed');
    case 'reversed':
      return withWords(error, 'day.endBeforeStart');
    default:
      return error;
  }
}

/**
 * A break moved or deleted: empty_entry names the bound the break crossed (the start of the entry
 * before it, the end of the one after, now while that one runs); invalid_pause the rule broken.
 */
export function pauseMoveRefusal(error: BridgeError): BridgeError {
  const facts = factsOf(error);
  if (error.code === 'empty_entry' && facts.bound != null) {
    // The break's fields read whole minutes and its bounds are strict: the minute offered is the
    // first after the entry before it starts, the last before the entry after it ends.
    const time = formatTimeOfDayExact(facts.bound);
    const first = formatTimeOfDay(minuteFrom(facts.bound + 1));
    const last = formatTimeOfDay(facts.bound - 1);
    if (facts.rule === 'entry_before') return withWords(error, 'error.pause.startsTooEarly', { time, offer: first });
    if (facts.rule === 'entry_after') return withWords(error, 'error.pause.endsTooLate', { time, offer: last });
    if (facts.rule === 'running_after') return withWords(error, 'error.pause.endsAfterNow', { offer: last });
  }
  if (error.code === 'invalid_pause' && facts.rule === 'reversed') return withWords(error, 'day.endBeforeStart');
  if (error.code === 'invalid_pause' && facts.rule === 'not_adjacent') return withWords(error, 'error.pause.notAdjacent');
  return error;
}

/** A planned break is refused its cancelling once it has ended (it has taken place) or has gone. */
export function plannedCancelRefusal(error: BridgeError): BridgeError {
  return error.code === 'invalid_pause' ? withWords(error, 'error.pause.plannedGone') : error;
}
