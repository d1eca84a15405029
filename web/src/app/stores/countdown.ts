import { formatClock, formatCountdown, formatTimeOfDay } from '../format';
import type { LotStatus } from '../bridge/wire';

export interface Countdown {
  start: number;
  until: number | null;
  startText: string;
  untilText: string | null;
  remaining: number;
  /** 0 to 1. */
  progress: number;
  ringing: boolean;
  /** Seconds past the end. */
  over: number;
  paused: boolean;
}

/** The countdown of the active lot at `now`, or null when it has none. */
export function countdownOf(status: LotStatus | null | undefined, now: number): Countdown | null {
  if (!status || status.state === 'idle') return null;
  if (status.state === 'paused') {
    if (status.remaining == null) return null;
    const total = status.duration + status.remaining;
    const start = status.since - status.duration;
    return {
      start,
      until: null,
      startText: formatTimeOfDay(start),
      untilText: null,
      remaining: status.remaining,
      progress: total === 0 ? 0 : Math.min(1, status.duration / total),
      ringing: false,
      over: 0,
      paused: true,
    };
  }
  if (status.until == null) return null;
  const span = Math.max(1, status.until - status.since);
  return {
    start: status.since,
    until: status.until,
    startText: formatTimeOfDay(status.since),
    untilText: formatTimeOfDay(status.until),
    remaining: Math.max(0, status.until - now),
    progress: Math.min(1, Math.max(0, (now - status.since) / span)),
    ringing: status.until <= now,
    over: Math.max(0, now - status.until),
    paused: false,
  };
}

/** "+" and the time over while ringing, else the time left. */
export function countdownText(countdown: Countdown): string {
  return countdown.ringing ? '+' + formatCountdown(countdown.over) : formatClock(countdown.remaining);
}
