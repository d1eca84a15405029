// The popover in a window the screen cuts (larger text on a small screen), the same way in
// Chromium and in WebKitGTK: what it holds reads whole and apart, and the wheel reaches both ends.
import { brokenWords, cutFieldTexts, cutTexts, hiddenTexts, overlappingTexts, showsWhole, squeezedNames } from './in-page';

/** What the checks need of a browser page; both engines' pages give it. */
export interface CutPage {
  evaluate<T, A>(fn: (arg: A) => T, arg: A): Promise<T>;
  /** Turns the wheel by `dy` pixels with the pointer over the middle of the window. */
  wheel(dy: number): Promise<void>;
  press(keys: string): Promise<void>;
  /** Called once the wheel went down to the end, for a picture of it. */
  atEnd?(): Promise<void>;
}

/**
 * The window in CSS pixels once the page is zoomed: full width on a screen 600 px high at 1.5 and
 * at 2, and the 340 × 560 window itself at 1.5.
 */
export const CUT_WINDOWS = [
  { width: 340, height: 373 },
  { width: 340, height: 280 },
  { width: 227, height: 373 },
] as const;

/** The popover's states that hold the most, each with the last thing it shows. */
export const CUT_STATES = [
  { scenario: 'idle', last: '.footer-hint' },
  { scenario: 'long-names', last: 'app-today-list li:last-child' },
  { scenario: 'timer-ringing', last: 'app-today-list li:last-child' },
  { scenario: 'long-day', last: 'app-today-list li:last-child' },
  { scenario: 'switching', last: '.footer-hint' },
  { scenario: 'permissions', last: '.skip' },
  { scenario: 'project-startup', last: '.links button:last-child' },
  { scenario: 'quit', last: '[role="alertdialog"] .cancel button' },
  { scenario: 'projects-picker-running', last: 'app-today-list li:last-child' },
] as const;

/** The top of the popover: the header's title, or the question's when a question takes its place. */
const TOP = 'p-popover-header .title, [role="alertdialog"] h2';

const pause = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/** Whether the focus stands on the last control the keyboard reaches in the popover. Runs in the page. */
function focusAtEnd(): boolean {
  const tabbable = [...document.querySelectorAll<HTMLElement>('app-popover button, app-popover input, app-popover [tabindex]')].filter(
    (el) => el.tabIndex >= 0 && !(el as HTMLButtonElement).disabled && el.getClientRects().length > 0 && !el.closest('[inert]'),
  );
  return tabbable.length > 0 && document.activeElement === tabbable[tabbable.length - 1];
}

/** Turns the wheel over the window a few times, leaving each turn its own gesture. */
async function turn(page: CutPage, dy: number): Promise<void> {
  for (let i = 0; i < 3; i++) {
    await page.wheel(dy);
    await pause(80);
  }
  await pause(200);
}

/**
 * The faults of one state in a cut window, empty when there are none: texts cut, hidden, over one
 * another or broken inside a word; fields too narrow for their text, names squeezed to an
 * ellipsis; the end of the content out of
 * the wheel's reach; the header out of reach once the keyboard went down.
 */
export async function cutPopoverFaults(page: CutPage, last: string): Promise<string[]> {
  const faults: string[] = [];
  const add = (what: string, found: string[]) => {
    if (found.length > 0) faults.push(`${what}: ${found.join(' | ')}`);
  };
  add('cut', await page.evaluate(cutTexts, undefined));
  add('broken inside a word', await page.evaluate(brokenWords, 'app-popover'));
  add('hidden', await page.evaluate(hiddenTexts, 'app-popover'));
  add('over one another', await page.evaluate(overlappingTexts, 'app-popover'));
  add('field too narrow', await page.evaluate(cutFieldTexts, 'app-popover'));
  add('name squeezed to nothing', await page.evaluate(squeezedNames, 'app-popover'));

  await turn(page, 700);
  if (!(await page.evaluate(showsWhole, last))) faults.push(`the wheel does not bring ${last} into view`);
  await page.atEnd?.();
  await turn(page, -700);
  if (!(await page.evaluate(showsWhole, TOP))) faults.push('the wheel does not bring the top back into view');

  for (let i = 0; i < 40 && !(await page.evaluate(focusAtEnd, undefined)); i++) await page.press('Tab');
  await turn(page, -700);
  if (!(await page.evaluate(showsWhole, TOP))) faults.push('after Tab to the end, the wheel does not bring the top back into view');
  return faults;
}
