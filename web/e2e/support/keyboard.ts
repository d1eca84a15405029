// Walking a page with the keyboard alone, the same way in Chromium (Playwright) and in WebKitGTK
// (WebDriver): what holds the focus, Tab until a control is reached, and every ring met on the way.
import type { Page } from 'playwright-core';
import { readFocusRing, RingReading, THEME_PAIRS } from './focus-rings';

/** What the walks need of a browser page; both engines' pages give it. */
export interface KeyPage {
  press(keys: string): Promise<void>;
  evaluate<T, A>(fn: (arg: A) => T, arg: A): Promise<T>;
}

export function playwrightKeys(page: Page): KeyPage {
  return {
    press: (keys) => page.keyboard.press(keys),
    evaluate: (fn, arg) => page.evaluate(fn as never, arg) as never,
  };
}

/** The focused control as the user hears it: its accessible name, else its text; "" for the page itself. Runs in the page. */
export function focusedName(): string {
  const el = document.activeElement as HTMLElement | null;
  if (!el || el === document.body) return '';
  const label = (el.id ? document.querySelector(`label[for="${el.id}"]`) : null) ?? el.closest('label');
  if (label) return (label.textContent ?? '').trim().replace(/\s+/g, ' ');
  return (el.getAttribute('aria-label') ?? el.textContent ?? '').trim().replace(/\s+/g, ' ');
}

/** Presses Tab until the focused control's name matches, at most `limit` times; the name reached. */
export async function tabTo(page: KeyPage, name: RegExp, limit = 60): Promise<string> {
  for (let i = 0; i < limit; i++) {
    await page.press('Tab');
    const now = await page.evaluate(focusedName, undefined);
    if (name.test(now)) return now;
  }
  throw new Error(`Tab never reached ${name} in ${limit} presses`);
}

/**
 * Tabs through the page once round (at most `limit` stops) and reads each focused control's ring:
 * the faults met, one line per control.
 */
export async function ringFaults(page: KeyPage, limit: number): Promise<string[]> {
  const faults = new Map<string, string>();
  const seen: string[] = [];
  for (let i = 0; i < limit; i++) {
    await page.press('Tab');
    const reading: RingReading | null = await page.evaluate(readFocusRing, THEME_PAIRS);
    if (reading == null) continue;
    if (seen.includes(reading.control) && reading.control === seen[0]) break;
    seen.push(reading.control);
    const parts: string[] = [];
    if (reading.missing) parts.push('no ring');
    if (reading.faint.length > 0) parts.push(`under 3:1 in ${reading.faint.join(', ')}`);
    if (reading.crosses.length > 0) parts.push(`runs through ${reading.crosses.map((t) => `"${t}"`).join(', ')}`);
    if (parts.length > 0) faults.set(reading.control, `${reading.control}: ${parts.join('; ')}`);
  }
  if (seen.length < 3) throw new Error(`only ${seen.length} controls took the focus`);
  return [...faults.values()];
}
