import type { Lot, PauseSpan } from '../../bridge/wire';
import { lotColor, lotTitle, pad2, parseLocalDate } from '../../format';

export interface TimelineEntry {
  id: number;
  lot: Lot;
  start: number;
  end: number | null;
  seconds: number | null;
}

export interface TimelineBar {
  id: number;
  left: number;
  width: number;
  lane: number;
  lanes: number;
  color: number | null;
  key: string;
  open: boolean;
  clippedStart: boolean;
  clippedEnd: boolean;
  seconds: number;
  wide: boolean;
  lot: Lot;
}

export interface TimelinePause {
  left: number;
  width: number;
  seconds: number;
  wide: boolean;
  /** The `before` entry of a break that can be edited; none for a gap seen between bars. */
  key: number | null;
  from: number | null;
  to: number | null;
}

export interface TimelineTick {
  hour: number;
  label: string;
  left: number;
}

export interface TimelineLine {
  empty: boolean;
  from: number;
  to: number;
  ticks: TimelineTick[];
  bars: TimelineBar[];
  pauses: TimelinePause[];
  pauseSeconds: number;
  nowLeft: number | null;
  legend: { key: string; color: number | null; title: string }[];
}

export const TIMELINE = Object.freeze({
  firstHour: 9,
  lastHour: 18,
  wideBar: 9,
  widePause: 7,
  minPauseSeconds: 60,
  minPauseWidth: 1.4,
});

interface Piece {
  entry: TimelineEntry;
  start: number;
  end: number;
  clippedStart: boolean;
  clippedEnd: boolean;
  open: boolean;
  worked: number;
}

const clamp = (value: number, low: number, high: number) => Math.min(high, Math.max(low, value));

/** Local midnight (seconds) that starts a "YYYY-MM-DD" date. */
function midnightOf(date: string): number {
  const noon = parseLocalDate(date);
  if (!noon) return 0;
  return new Date(noon.getFullYear(), noon.getMonth(), noon.getDate()).getTime() / 1000;
}

/** Today's work on one hour scale: bars stacked in lanes where they overlap, the breaks, the now marker. */
export function timelineOf(entries: readonly TimelineEntry[], date: string, now: number, pauseSpans?: readonly PauseSpan[]): TimelineLine {
  const midnight = midnightOf(date);
  const hours = (t: number) => (t - midnight) / 3600;

  const pieces: Piece[] = [];
  for (const entry of entries) {
    const end = entry.end ?? now;
    const hStart = hours(entry.start);
    const hEnd = hours(end);
    if (end < entry.start || hEnd <= 0 || hStart >= 24) continue;
    const start = clamp(hStart, 0, 24);
    const stop = clamp(hEnd, 0, 24);
    pieces.push({ entry, start, end: stop, clippedStart: hStart < 0, clippedEnd: hEnd > 24, open: entry.end == null, worked: stop - start });
  }
  pieces.sort((a, b) => a.start - b.start || a.end - b.end);

  // Neighbouring pieces of one lot make one bar; the gap between them is drawn but not counted.
  const merged: Piece[] = [];
  for (const piece of pieces) {
    const previous = merged[merged.length - 1];
    if (previous && previous.entry.lot.id === piece.entry.lot.id) {
      previous.worked += piece.worked;
      previous.end = Math.max(previous.end, piece.end);
      previous.open = previous.open || piece.open;
      previous.clippedEnd = previous.clippedEnd || piece.clippedEnd;
      previous.entry = piece.entry;
    } else {
      merged.push({ ...piece });
    }
  }

  const low = Math.min(TIMELINE.firstHour, ...merged.map((p) => p.start));
  const high = Math.max(TIMELINE.lastHour, ...merged.map((p) => p.end));
  const from = clamp(Math.floor(low), 0, 23);
  const to = clamp(Math.ceil(high), from + 1, 24);
  const span = to - from;
  const position = (h: number) => ((h - from) / span) * 100;

  const step = span <= 12 ? 1 : span <= 18 ? 2 : 3;
  const ticks: TimelineTick[] = [];
  for (let hour = from; hour <= to; hour += step) ticks.push({ hour, label: pad2(hour % 24), left: position(hour) });

  const laneEnds: number[] = [];
  const laneOf = merged.map((piece) => {
    const lane = laneEnds.findIndex((end) => end <= piece.start);
    if (lane >= 0) {
      laneEnds[lane] = piece.end;
      return lane;
    }
    laneEnds.push(piece.end);
    return laneEnds.length - 1;
  });
  const lanes = Math.max(1, laneEnds.length);

  const bars: TimelineBar[] = merged.map((piece, i) => {
    const lot = piece.entry.lot;
    const left = position(piece.start);
    const width = position(piece.end) - left;
    return {
      id: piece.entry.id,
      left,
      width,
      lane: laneOf[i],
      lanes,
      color: lot.parent_monday_id ? lotColor(lot) : null,
      key: lot.parent_monday_id ?? `~${lotTitle(lot)}`,
      open: piece.open,
      clippedStart: piece.clippedStart,
      clippedEnd: piece.clippedEnd,
      seconds: Math.max(0, Math.round(piece.worked * 3600)),
      wide: width >= TIMELINE.wideBar,
      lot,
    };
  });

  const pauses: TimelinePause[] = [];
  if (pauseSpans) {
    for (const span of pauseSpans) {
      const seconds = span.to - span.from;
      const left = clamp(position(hours(span.from)), 0, 100);
      const width = clamp(position(hours(span.to)), 0, 100) - left;
      if (seconds < TIMELINE.minPauseSeconds || width <= 0) continue;
      pauses.push({
        left,
        width: Math.max(TIMELINE.minPauseWidth, width),
        seconds,
        wide: width >= TIMELINE.widePause,
        key: span.before,
        from: span.from,
        to: span.to,
      });
    }
  } else {
    const stretches: { start: number; end: number }[] = [];
    for (const piece of merged) {
      const current = stretches[stretches.length - 1];
      if (current && piece.start <= current.end) current.end = Math.max(current.end, piece.end);
      else stretches.push({ start: piece.start, end: piece.end });
    }
    for (let i = 1; i < stretches.length; i++) {
      const seconds = Math.round((stretches[i].start - stretches[i - 1].end) * 3600);
      if (seconds < TIMELINE.minPauseSeconds) continue;
      const left = position(stretches[i - 1].end);
      const width = position(stretches[i].start) - left;
      pauses.push({ left, width, seconds, wide: width >= TIMELINE.widePause, key: null, from: null, to: null });
    }
  }

  const legend: TimelineLine['legend'] = [];
  for (const bar of bars) {
    if (!legend.some((item) => item.key === bar.key)) legend.push({ key: bar.key, color: bar.color, title: lotTitle(bar.lot) });
  }

  const live = bars.find((bar) => bar.open && !bar.clippedEnd);
  return {
    empty: bars.length === 0,
    from,
    to,
    ticks,
    bars,
    pauses,
    pauseSeconds: pauses.reduce((sum, p) => sum + p.seconds, 0),
    nowLeft: live ? live.left + live.width : null,
    legend,
  };
}
