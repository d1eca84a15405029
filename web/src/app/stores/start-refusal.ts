import { BridgeError, factsOf, withWords } from '../bridge/bridge-error';
import { formatTimeOfDay, formatTimeOfDayExact } from '../format';

const span = (start: number, end: number) => `${formatTimeOfDayExact(start)} → ${formatTimeOfDayExact(end)}`;

/**
 * The first instant at or after `instant` that a field of hours and minutes can name: a bound
 * with seconds rounds up to the next whole minute, one already on a minute stays.
 */
export function minuteFrom(instant: number): number {
  const d = new Date(instant * 1000);
  if (d.getSeconds() === 0 && d.getMilliseconds() === 0) return instant;
  d.setSeconds(60, 0);
  return Math.floor(d.getTime() / 1000);
}

/**
 * How a start from `bound` on can be asked for: a whole minute to type; now, when that minute is
 * still to come (it would be refused as in the future); or not at all while the clock stands
 * before the bound (it went back behind a recorded entry).
 */
type Offer = { kind: 'minute'; time: number } | { kind: 'now' } | { kind: 'clock' };

function offerFrom(bound: number, now: number | undefined): Offer {
  if (now != null && bound > now) return { kind: 'clock' };
  const time = minuteFrom(bound);
  return now != null && time > now ? { kind: 'now' } : { kind: 'minute', time };
}

/**
 * A refusal of the start or switch form told as what the form asked: a typed start, not an
 * entry. The native side says which entry the start met and from when a start is free (a lot
 * started earlier would run over every entry after it); without those facts the words stay
 * general rather than guess them from the day the page holds. The start offered is one the Start
 * field reads and the native side takes. `typed`: the start the form sent; `now`: the page's
 * native time, for facts that do not carry the clock they were checked against.
 */
export function startRefusal(error: BridgeError, typed: number | null = null, now?: number): BridgeError {
  const facts = factsOf(error);
  const clock = facts.now ?? (typed == null ? facts.at : undefined) ?? now;
  if (error.code === 'empty_entry' && facts.rule === 'before_run' && facts.bound != null) {
    // The new start must come after the run's start, not at it.
    const offer = offerFrom(facts.bound + 1, clock);
    const since = formatTimeOfDayExact(facts.bound);
    return offer.kind === 'now'
      ? withWords(error, 'error.start.beforeRunningNow', { since })
      : withWords(error, 'error.start.beforeRunning', { since, time: formatTimeOfDay(minuteFrom(facts.bound + 1)) });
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
    end: formatTimeOfDayExact(facts.bound),
  };
  const offer = offerFrom(facts.bound, clock);
  if (offer.kind === 'clock') return withWords(error, 'error.start.clockBehind', { ...values, now: formatTimeOfDayExact(clock!) });
  if (offer.kind === 'now') return withWords(error, 'error.start.freeNow', values);
  const offered = { ...values, time: formatTimeOfDay(offer.time) };
  if (facts.rule === 'before') return withWords(error, 'error.start.runsOver', offered);
  return withWords(error, facts.bound === met.end ? 'error.start.inside' : 'error.start.insideEarlier', offered);
}

/**
 * A lot resumed or relaunched with no start typed starts now: the native side refuses it only
 * when the system clock went back behind a recorded entry. The refusal names that entry and when
 * the clock passes it; nothing can be typed to get round it.
 */
export function resumeRefusal(error: BridgeError): BridgeError {
  const facts = factsOf(error);
  const met = facts.entry;
  const now = facts.now ?? facts.at;
  if (error.code !== 'overlap' || !met || facts.bound == null || now == null || facts.bound <= now) return error;
  return withWords(error, 'error.resume.clockBehind', {
    lot: met.lot,
    span: span(met.start, met.end),
    now: formatTimeOfDayExact(now),
    end: formatTimeOfDayExact(facts.bound),
  });
}
