// Walking a page with the keyboard alone, the same way in Chromium (Playwright) and in WebKitGTK
// (WebDriver): what holds the focus, Tab until a control is reached, and every ring met on the way.
import type { Page } from 'playwright-core';
import { readFocusRing, RingReading, THEME_PAIRS } from './focus-rings';
import { scrollPlaces, windowSize } from './in-page';
import { inChromium, WAIT } from './preview';

/** What the walks need of a browser page; both engines' pages give it. */
export interface KeyPage {
  press(keys: string): Promise<void>;
  evaluate<T, A>(fn: (arg: A) => T, arg: A): Promise<T>;
  /** A pointer click on the first element the selector matches, as a user's mouse gives it. */
  pointer(selector: string): Promise<void>;
  /** Turns the mouse wheel by `dy` pixels with the pointer over the middle of the window. */
  wheel(dy: number): Promise<void>;
  /** Gives the window another size, as a change of the desktop's text scale does. */
  resize(width: number, height: number): Promise<void>;
}

export function playwrightKeys(page: Page): KeyPage {
  return guarded(inChromium(page));
}

/** Whether only the page itself holds the focus. Runs in the page. */
function focusOnPage(): boolean {
  const el = document.activeElement;
  return el === null || el === document.body || el === document.documentElement;
}

const pause = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/**
 * The same page, whose every key but Tab is an action after which the focus must stand on a
 * control: a key that leaves it on the page itself (the next key lost, the next Tab back at the
 * top) fails the walk at once, naming the key. The focus may pass through the page while a view
 * replaces another; only where it rests counts.
 */
export function guarded(page: KeyPage): KeyPage {
  if ((page as { guarded?: boolean }).guarded) return page;
  return {
    guarded: true,
    evaluate: (fn, arg) => page.evaluate(fn, arg),
    pointer: (selector) => page.pointer(selector),
    wheel: (dy) => page.wheel(dy),
    resize: (width, height) => page.resize(width, height),
    async press(keys) {
      const before = await page.evaluate(focusedName, undefined);
      await page.press(keys);
      if (keys === 'Tab' || keys === 'Shift+Tab') return;
      // A render or an answer may still move or drop the focus: look once they had their turn.
      await pause(100);
      for (let waited = 0; await page.evaluate(focusOnPage, undefined); waited += 40) {
        if (waited >= WAIT.timeout) throw new Error(`the focus fell to the page after ${keys} on "${before}"`);
        await pause(40);
      }
    },
  } as KeyPage;
}

/** The focused control as the user hears it: its accessible name, else its text; "" for the page itself. Runs in the page. */
export function focusedName(): string {
  const el = document.activeElement as HTMLElement | null;
  if (!el || el === document.body) return '';
  const label = (el.id ? document.querySelector(`label[for="${el.id}"]`) : null) ?? el.closest('label');
  if (label) return (label.textContent ?? '').trim().replace(/\s+/g, ' ');
  return (el.getAttribute('aria-label') ?? el.textContent ?? '').trim().replace(/\s+/g, ' ');
}

/**
 * The focused control named with where it stands: the label of its group (a stepper's, a choice
 * group's) and " › " before its own name, "tab: " before it inside a settings tab's own content.
 * Runs in the page.
 */
export function focusedControl(): string {
  const el = document.activeElement as HTMLElement | null;
  if (!el || el === document.body) return '';
  const own = (el.getAttribute('aria-label') ?? el.textContent ?? '').trim().replace(/\s+/g, ' ');
  const group = el.closest('[role="group"]');
  const by = group?.getAttribute('aria-labelledby');
  const label = ((by ? document.getElementById(by)?.textContent : group?.getAttribute('aria-label')) ?? '').trim();
  const where = el.closest('[role="tabpanel"]') ? 'tab: ' : '';
  return `${where}${label ? `${label} › ` : ''}${own}`;
}

/** Presses Tab until the focused control's name (as `read` gives it) matches, at most `limit` times; the name reached. */
export async function tabTo(page: KeyPage, name: RegExp, limit = 60, read: () => string = focusedName): Promise<string> {
  for (let i = 0; i < limit; i++) {
    await page.press('Tab');
    const now = await page.evaluate(read, undefined);
    if (name.test(now)) return now;
  }
  throw new Error(`Tab never reached ${name} in ${limit} presses`);
}

/**
 * Tabs through the page once round (at most `limit` stops) and reads each focused control's ring,
 * in every theme and accent or in the `pairs` given: the faults met, one line per control.
 */
export async function ringFaults(page: KeyPage, limit: number, pairs: readonly (readonly [string, string])[] = THEME_PAIRS): Promise<string[]> {
  const faults = new Map<string, string>();
  const seen: string[] = [];
  for (let i = 0; i < limit; i++) {
    await page.press('Tab');
    // What follows a move of the focus (a scroll, the fading edges measured again) has its frame first.
    await pause(40);
    const reading: RingReading | null = await page.evaluate(readFocusRing, pairs);
    if (reading == null) continue;
    if (seen.includes(reading.control) && reading.control === seen[0]) break;
    seen.push(reading.control);
    const parts: string[] = [];
    if (reading.missing) parts.push('no ring');
    if (reading.faint.length > 0) parts.push(`under 3:1 in ${reading.faint.join(', ')}`);
    if (reading.againstFill.length > 0) parts.push(`under 3:1 against its fill in ${reading.againstFill.join(', ')}`);
    if (reading.cut.length > 0) parts.push(reading.cut.join(', '));
    if (reading.crosses.length > 0) parts.push(`runs through ${reading.crosses.map((t) => `"${t}"`).join(', ')}`);
    if (parts.length > 0) faults.set(reading.control, `${reading.control}: ${parts.join('; ')}`);
  }
  if (seen.length < 3) throw new Error(`only ${seen.length} controls took the focus`);
  return [...faults.values()];
}

/** The boxes a later reading finds scrolled otherwise than an earlier one, with how far each moved. */
function scrollsMoved(before: Record<string, number>, after: Record<string, number>): string[] {
  return Object.keys(before).filter((name) => name in after && Math.abs(after[name] - before[name]) > 1)
    .map((name) => `${name} moved from ${before[name]} to ${after[name]} px`);
}

/**
 * Turns the wheel by `dy`, waits `wait` ms (the clock ticking meanwhile), then makes the window
 * `shorter`: how what the wheel scrolled was pulled back (toward a focus the user scrolled away from).
 */
export async function wheelPulledBack(page: Pick<KeyPage, 'evaluate' | 'wheel' | 'resize'>, dy: number, wait: number, shorter: number): Promise<string[]> {
  const start = await page.evaluate(scrollPlaces, undefined);
  await page.wheel(dy);
  await pause(500);
  const wheeled = await page.evaluate(scrollPlaces, undefined);
  if (scrollsMoved(start, wheeled).length === 0) return ['the wheel scrolled nothing'];
  const faults: string[] = [];
  if (wait > 0) {
    await pause(wait);
    faults.push(...scrollsMoved(wheeled, await page.evaluate(scrollPlaces, undefined)).map((moved) => `${wait} ms after the wheel: ${moved}`));
  }
  const [width, height] = await page.evaluate(windowSize, undefined);
  await page.resize(width, height - shorter);
  await pause(600);
  faults.push(...scrollsMoved(wheeled, await page.evaluate(scrollPlaces, undefined)).map((moved) => `${shorter} px shorter after the wheel: ${moved}`));
  return faults;
}
