// A view that takes another's place in a popover the screen cuts opens at its top, whatever the last
// view's scroll: the same walks in Chromium (view-top.test.ts) and WebKitGTK (webkit-view-top.test.ts).

/** What the walks need of a page; both engines' pages give it. */
export interface TopPage {
  evaluate<T, A>(fn: (arg: A) => T, arg: A): Promise<T>;
  /** A pointer click on the first element the selector matches. */
  pointer(selector: string): Promise<void>;
  waitFor(selector: string): Promise<void>;
}

export interface TopWalk {
  name: string;
  scenario: string;
  /** Opens the view to leave, when the scenario does not show it at once. */
  open?: string;
  /** Fills the start form's first field, so that it can start. */
  fill?: string;
  /** The button at the end of the view to leave, pressed once the popover is scrolled to it. */
  press: string;
  /** The view that comes in its place. */
  lands: string;
}

export const TOP_WALKS: TopWalk[] = [
  {
    name: 'the switch form cancelled over a rung countdown',
    scenario: 'timer-ringing',
    open: 'app-running-view .actions p-button:last-child button',
    press: 'app-start-view .submit-row p-button:first-child button',
    lands: 'app-running-view',
  },
  {
    name: 'a lot started from the start form',
    scenario: 'idle',
    fill: 'Refonte du portail client',
    press: 'app-start-view .submit-row .submit button',
    lands: 'app-running-view',
  },
  { name: 'the first-run cards skipped', scenario: 'permissions', press: 'app-permissions-view .skip', lands: 'app-start-view' },
];

/** Scrolls the popover's frame to its end; says how far it went. Runs in the page. */
export function frameToEnd(): number {
  const frame = document.querySelector<HTMLElement>('app-popover .frame')!;
  frame.scrollTop = frame.scrollHeight;
  return frame.scrollTop;
}

/** Types a text into the start form's first field, as the keyboard does. Runs in the page. */
export function fillFirstField(text: string): void {
  const input = document.querySelector<HTMLInputElement>('app-start-view input')!;
  input.value = text;
  input.dispatchEvent(new Event('input', { bubbles: true }));
}

/**
 * How the view now in the popover misses its top, empty when it does not: the frame is scrolled
 * further than the control holding the focus needs (its ring included), or that control does not
 * show whole. Runs in the page.
 */
export function offTop(): string[] {
  const ring = 4;
  const frame = document.querySelector<HTMLElement>('app-popover .frame')!;
  const top = frame.getBoundingClientRect().top + frame.clientTop;
  const bottom = top + frame.clientHeight;
  const focused = document.activeElement instanceof HTMLElement && frame.contains(document.activeElement) ? document.activeElement : null;
  const box = focused?.getBoundingClientRect();
  const found: string[] = [];
  // The least scroll that shows the focused control whole: its lower edge at the frame's end.
  const least = box ? Math.max(0, frame.scrollTop + box.bottom + ring - bottom) : 0;
  if (frame.scrollTop > least + 1) found.push(`scrolled ${frame.scrollTop} px where ${Math.ceil(least)} px show the focus`);
  if (focused && box && (box.top < top - 0.5 || box.bottom > bottom + 0.5)) {
    found.push(`the focused ${focused.tagName.toLowerCase()} "${(focused.textContent ?? '').trim()}" out of view`);
  }
  return found;
}

const pause = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/**
 * Walks one case on a page opened on its scenario: the faults of the view that lands, or null
 * when the window holds the whole view to leave (there is no scroll to carry over).
 */
export async function topWalkFaults(page: TopPage, walk: TopWalk): Promise<string[] | null> {
  if (walk.open) {
    await page.waitFor(walk.open);
    await pause(300);
    await page.pointer(walk.open);
  }
  await page.waitFor(walk.press);
  await pause(300);
  if (walk.fill) await page.evaluate(fillFirstField, walk.fill);
  if ((await page.evaluate(frameToEnd, undefined)) < 20) return null;
  await pause(200);
  await page.pointer(walk.press);
  await page.waitFor(walk.lands);
  // The running view's buttons are disabled while the start is written: the focus lands after.
  const landed = (view: string) => document.activeElement?.closest(view) != null;
  for (let i = 0; i < 30 && !(await page.evaluate(landed, walk.lands)); i++) await pause(100);
  await pause(200);
  return page.evaluate(offTop, undefined);
}
