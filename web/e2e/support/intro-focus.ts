// The project question of the day's first opening, answered over a running lot, by key and by
// click, written once for both engines (panes-and-intro.test.ts, webkit-panes-and-intro.test.ts).
import assert from 'node:assert/strict';
import { readFocusRing } from './focus-rings';
import { guarded, KeyPage, tabTo } from './keyboard';
import { PROJECT_SWITCH_SHELL } from './layout-cases';

/** Two projects, the lot running, the question on (the stand-in shell asks it: its settings say so). */
export const INTRO_SHELL = PROJECT_SWITCH_SHELL;

/** Shows once the question is asked. */
export const INTRO_SHOWN = 'app-project-intro-view .choices';

/** Its answers, by name and by where they stand. */
export const INTRO_ANSWERS = [
  { name: /^Continue on Mon projet/, selector: 'app-project-intro-view p-button button' },
  { name: /^Skip, I’ll choose later$/, selector: 'app-project-intro-view .links button:first-child' },
] as const;

const settle = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/** Where the focus rests: the running view's control, or else what holds it. Runs in the page. */
function focusPlace(): string {
  const el = document.activeElement as HTMLElement | null;
  if (!el || el === document.body || el === document.documentElement) return 'page';
  // A button's own words, without the key hint beside them.
  const own = (el.getAttribute('aria-label') ?? el.querySelector('.label')?.textContent ?? el.textContent ?? '').trim().replace(/\s+/g, ' ');
  return `${el.closest('app-running-view') ? 'running view' : el.tagName.toLowerCase()}: ${own}`;
}

const ringShows = async (page: KeyPage) => (await page.evaluate(readFocusRing, [['dark', 'pendro']] as const))?.missing === false;

/**
 * The answer reached with Tab and given with Enter (a focus that falls to the page after it fails
 * at once): the running view's first action has the focus, its ring drawn.
 */
export async function introAnsweredByKey(page: KeyPage, answer: RegExp): Promise<void> {
  page = guarded(page);
  await tabTo(page, answer, 8);
  await page.press('Enter');
  await settle(300);
  assert.deepEqual([await page.evaluate(focusPlace, undefined), await ringShows(page)], ['running view: Stop', true]);
}

/** The answer clicked: the running view's first action has the focus, and no ring shows. */
export async function introAnsweredByClick(page: KeyPage, selector: string): Promise<void> {
  await page.pointer(selector);
  await settle(300);
  assert.deepEqual([await page.evaluate(focusPlace, undefined), await ringShows(page)], ['running view: Stop', false]);
}
