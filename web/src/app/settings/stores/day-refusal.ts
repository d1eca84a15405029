import { BridgeError, factsOf, withWords } from '../../bridge/bridge-error';
import { formatTimeOfDay, formatTimeOfDayExact } from '../../format';

const span = (start: number, end: number) => `${formatTimeOfDayExact(start)} → ${formatTimeOfDayExact(end)}`;

/**
 * An entry added or edited, refused in_future for its end (the native side checks the end, which
 * is never earlier than the start), or refused for the entry it overlaps, named with its span.
 */
export function entryRefusal(error: BridgeError, end: number | null | undefined): BridgeError {
  const facts = factsOf(error);
  if (error.code === 'in_future') {
    const time = facts.at ?? end;
    return time == null ? error : withWords(error, 'error.in_future.end', { time: formatTimeOfDay(time) });
  }
  const met = facts.entry;
  if (error.code !== 'overlap' || !met) return error;
  return met.open
    ? withWords(error, 'error.overlap.running', { lot: met.lot, time: formatTimeOfDayExact(met.start) })
    : withWords(error, 'error.overlap.entry', { lot: met.lot, span: span(met.start, met.end) });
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
    if (facts.rule === 'entry_before') return withWords(error, 'error.pause.startsTooEarly', { time: formatTimeOfDayExact(facts.bound) });
    if (facts.rule === 'entry_after') return withWords(error, 'error.pause.endsTooLate', { time: formatTimeOfDayExact(facts.bound) });
    if (facts.rule === 'running_after') return withWords(error, 'error.pause.endsAfterNow', { time: formatTimeOfDay(facts.bound) });
  }
  if (error.code === 'invalid_pause' && facts.rule === 'reversed') return withWords(error, 'day.endBeforeStart');
  if (error.code === 'invalid_pause' && facts.rule === 'not_adjacent') return withWords(error, 'error.pause.notAdjacent');
  return error;
}

/** A planned break is refused its cancelling once it has ended (it has taken place) or has gone. */
export function plannedCancelRefusal(error: BridgeError): BridgeError {
  return error.code === 'invalid_pause' ? withWords(error, 'error.pause.plannedGone') : error;
}
