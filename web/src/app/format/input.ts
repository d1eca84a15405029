/** Task IDs: letters, digits and . _ # : / -, 1 to 40 characters. */
export const TASK_ID_PATTERN = /^[A-Za-z0-9._#:/-]{1,40}$/;
export const NAME_LIMIT = 120;
export const COLOR_COUNT = 6;

const HOURS_MINUTES = /^(\d{1,2})\s*[:hH]\s*(\d{2})$/;
const HOURS_ONLY = /^(\d{1,2})\s*[hH]$/;
const CONTROL_CHAR = /\p{Cc}/u;

export interface TimeOfDay {
  hours: number;
  minutes: number;
}

/** Reads a typed clock time: 9:30, 09:30, 9h30, 9 H 30, 9h, 9 h. */
export function parseTimeOfDay(text: string): TimeOfDay | null {
  const t = text.trim();
  let hours: number;
  let minutes: number;
  const hm = HOURS_MINUTES.exec(t);
  if (hm) {
    hours = Number(hm[1]);
    minutes = Number(hm[2]);
  } else {
    const h = HOURS_ONLY.exec(t);
    if (!h) return null;
    hours = Number(h[1]);
    minutes = 0;
  }
  return hours <= 23 && minutes <= 59 ? { hours, minutes } : null;
}

/** The instant (seconds) of a typed clock time on the local day of the reference (milliseconds). */
export function timeOnDay(text: string, referenceMs: number): number | null {
  const time = parseTimeOfDay(text);
  if (!time) return null;
  const d = new Date(referenceMs);
  d.setHours(time.hours, time.minutes, 0, 0);
  return Math.floor(d.getTime() / 1000);
}

export function isTaskId(text: string): boolean {
  return TASK_ID_PATTERN.test(text);
}

/** A typed task ID that cannot be sent; an empty field is not an error. */
export function badTaskId(text: string): boolean {
  const t = text.trim();
  return t !== '' && !isTaskId(t);
}

/** A typed name that the native side would refuse: a control character, or too long in code points. */
export function badName(text: string): boolean {
  const t = text.trim();
  return t !== '' && (CONTROL_CHAR.test(t) || [...t].length > NAME_LIMIT);
}
