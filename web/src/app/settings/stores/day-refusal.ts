import { BridgeError, factsOf, withWords } from '../../bridge/bridge-error';
import type { TodayEntry } from '../../bridge/wire';
import { formatTimeOfDay, formatTimeOfDayExact, lotTitle, midnightAfter } from '../../format';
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
 * The change a way out of a refused undo ends with: the entry edited back (`id`), or added again
 * on its lot (`id` null), from and to whole minutes.
 */
export interface LastStep {
  id: number | null;
  lot: string;
  from: number;
  to: number;
  /** The entry met, which never stands for the step done, whatever its span. */
  met: number;
}

/** An undo's refusal that offers steps to take by hand, and the last of them. */
export interface UndoWayOut {
  error: BridgeError;
  last: LastStep;
}

/**
 * Undo refused because the entry it would write back (the one deleted, or an edited one as it
 * was) meets another entry. The user pressed Undo and typed nothing: the words say what would
 * come back, what took its place (running, when it runs: the Day tab offers it no edit or delete),
 * and a way round that Undo itself cannot take (pressing it after changing the other entry would
 * only take back that change). The times offered to type are whole minutes, as the fields take
 * them, within the time the other entries leave free and already past, so that typed as told they
 * are accepted; where those minutes are free already, the edit or the add alone is offered.
 * `kind`: the kind of the change Undo was taking back.
 */
export function undoRefusal(error: BridgeError, kind: string | null): BridgeError {
  return undoWords(error, kind).error;
}

/** The refusal in words, with its last step when it offers steps to take. */
export function undoWayOut(error: BridgeError, kind: string | null): UndoWayOut | null {
  const told = undoWords(error, kind);
  return told.last ? { error: told.error, last: told.last } : null;
}

/** An undo refused over another entry, with no way out to offer: the entries are changed by hand. */
const GENERAL = 'error.undo.overlap';

function undoWords(error: BridgeError, kind: string | null): { error: BridgeError; last: LastStep | null } {
  const facts = factsOf(error);
  const met = facts.entry;
  if (error.code !== 'overlap' || !met) return { error, last: null };
  const running = met.open;
  const metValues: Readonly<Record<string, string>> = running
    ? { met: met.lot, since: formatTimeOfDayExact(met.start) }
    : { met: met.lot, metSpan: span(met.start, met.end) };
  // Each text has its twin for a running entry met, told by its start.
  const told = (key: string, values: Readonly<Record<string, string>>, last: LastStep | null = null) => ({
    error: withWords(error, !running ? key : key === GENERAL ? `${GENERAL}.running` : `${key}Running`, values),
    last,
  });
  const restored = facts.restored;
  if (!restored || restored.open) return told(GENERAL, metValues);
  const values = { lot: restored.lot, span: span(restored.start, restored.end), ...metValues };
  // Without the time left free, other entries lie over it too: no change to the one met frees it.
  if (!facts.free) return told('error.undo.overlap.crowded', values);
  const typed = typedSpan(restored, facts.free);
  if (!typed) return told(GENERAL, metValues);
  const edited = kind === 'edit_entry';
  const last = { id: edited ? restored.id : null, lot: restored.lot, from: typed.from, to: typed.to, met: met.id };
  const offered = { ...values, from: formatTimeOfDay(typed.from), to: formatTimeOfDay(typed.to) };
  const way = edited ? 'error.undo.overlap.edited' : 'error.undo.overlap.deleted';
  // Rounded to whole minutes, the span may lie clear of the entry met: nothing to change first.
  if (met.start >= typed.to || met.end <= typed.from) return told(`${way}Free`, offered, last);
  if (!running) return told(way, offered, last);
  // The break frees the part of the running entry the span typed back lies over.
  return told(way, { ...offered, cutFrom: formatTimeOfDay(Math.max(typed.from, minuteAt(met.start))) }, last);
}

/**
 * Whether today's entries hold the one the way out ends with, at the minutes it offered: the entry
 * edited back, or one of its lot added again. The fields keep the seconds of a time left as it was,
 * so minutes are compared.
 */
export function lastStepDone(last: LastStep, entries: readonly TodayEntry[]): boolean {
  const minutes = (start: number, end: number) => `${formatTimeOfDay(start)} ${formatTimeOfDay(end)}`;
  return entries.some(
    (e) =>
      !e.removed && e.end != null && e.id !== last.met && (last.id != null ? e.id === last.id : lotTitle(e.lot) === last.lot) &&
      minutes(e.start, e.end) === minutes(last.from, last.to),
  );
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
