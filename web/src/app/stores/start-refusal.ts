import { BridgeError, factsOf, withWords } from '../bridge/bridge-error';
import { formatTimeOfDayExact } from '../format';

const span = (start: number, end: number) => `${formatTimeOfDayExact(start)} → ${formatTimeOfDayExact(end)}`;

/**
 * A refusal of the start or switch form told as what the form asked: a typed start, not an
 * entry. The native side says which entry the start met and from when a start is free (a lot
 * started earlier would run over every entry after it); without those facts the words stay
 * general rather than guess them from the day the page holds. `typed`: the start the form sent.
 */
export function startRefusal(error: BridgeError, typed: number | null = null): BridgeError {
  const facts = factsOf(error);
  if (error.code === 'empty_entry' && facts.rule === 'before_run' && facts.bound != null) {
    return withWords(error, 'error.start.beforeRunning', { time: formatTimeOfDayExact(facts.bound) });
  }
  if (error.code !== 'overlap') return error;
  const met = facts.entry;
  if (!met || facts.bound == null || facts.at == null || (facts.rule !== 'inside' && facts.rule !== 'before')) {
    // With no start typed there is no later one to pick: the code's own words stay.
    return typed == null && facts.at == null ? error : withWords(error, 'error.start.overlapUnknown');
  }
  const values = {
    lot: met.lot,
    span: span(met.start, met.end),
    start: formatTimeOfDayExact(facts.at),
    time: formatTimeOfDayExact(facts.bound),
  };
  if (facts.rule === 'before') return withWords(error, 'error.start.runsOver', values);
  return withWords(error, facts.bound === met.end ? 'error.start.inside' : 'error.start.insideEarlier', values);
}
