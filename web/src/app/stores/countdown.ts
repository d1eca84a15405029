import { formatClock, formatCountdown, formatTimeOfDay } from '../format';
import type { LotStatus } from '../bridge/wire';

export interface Countdown {
  start: number;
  until: number | null;
  /** None when the countdown began before the lot's entry of today: it ended on an earlier day. */
  startText: string | null;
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
    // A lot left running past midnight goes on in an entry that starts there, while its planned
    // stop stays in the day it was planned for: the countdown's own start is not today's to tell.
    startText: status.until < status.since ? null : formatTimeOfDay(status.since),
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
