// Panes and dialogs made of fixed parts around a scrolling part, looked at in the shortest page the
// settings window can have, in Chromium (panes-and-intro.test.ts) and in WebKitGTK
// (webkit-panes-and-intro.test.ts) alike. Each in-page function is self-contained: its source is
// what the browser runs.

/**
 * The settings window at its least (640 × 560 points of frame fitted to a 1024 × 600 screen) with
 * the text at 2: what the page lays itself out in, in CSS pixels.
 */
export const SHORTEST_SETTINGS = { width: 504, height: 271 } as const;

/**
 * Runs in the page: the least height a scrolling part may show of content that runs past it, as
 * the page's own token gives it.
 */
export function leastScrollPart(): number {
  return parseFloat(getComputedStyle(document.documentElement).getPropertyValue('--scroll-part-min'));
}

/** What the demo day's settings are opened on, clicked in turn (each waited for), and its last control. */
export interface PaneCase {
  name: string;
  scenario: string;
  /** Selectors clicked in turn, each once the one before has shown what it opens. */
  clicks: { click: string; shows: string }[];
  /** The control at the pane's end, which scrolling it as a whole must bring whole into view. */
  last: string;
  /** The control that must hold the focus, in view, once the last click opened what it opens. */
  focused?: string;
  /** Tab presses from there, each control they focus to show whole. */
  tabs?: number;
}

const CLOSING = { click: 'app-day-tab .footer .link', shows: 'app-day-summary .actions' };

export const PANE_CASES: PaneCase[] = [
  { name: 'the closing pane', scenario: 'day', clicks: [CLOSING], last: 'app-day-summary .actions p-button:last-child button' },
  {
    name: 'the closing pane asking “Close the day?”',
    scenario: 'day',
    clicks: [CLOSING, { click: 'app-day-summary .actions p-button:last-child button', shows: 'app-day-summary .confirm' }],
    last: 'app-day-summary .confirm p-button:last-child button',
    focused: 'app-day-summary .confirm .cancel button',
  },
  { name: 'the Week tab', scenario: 'week', clicks: [{ click: '#settings-tab-week', shows: 'app-week-tab .body' }], last: 'app-week-tab .footer p-button button' },
  { name: 'the Stats tab', scenario: 'stats', clicks: [{ click: '#settings-tab-stats', shows: 'app-stats-tab .body' }], last: 'app-stats-tab .export p-button:last-of-type button' },
  {
    name: 'the forgotten-entry dialog',
    scenario: 'day',
    clicks: [{ click: 'app-day-tab .buttons > p-button button', shows: 'app-entry-dialog .dialog' }],
    last: 'app-entry-dialog .actions p-button:first-child button',
    tabs: 8,
  },
  {
    name: 'the report dialog',
    scenario: 'about',
    clicks: [{ click: '#settings-tab-about', shows: 'app-about-tab' }, { click: 'app-about-tab p-button[icon="send"] button', shows: 'app-report-dialog dialog[open]' }],
    last: 'app-report-dialog .send',
  },
];

/**
 * Runs in the page: the scrolling areas whose content runs past them and which show less than
 * `least` pixels of it, each named by its component and classes.
 */
export function squeezedAreas(least: number): string[] {
  return [...document.querySelectorAll<HTMLElement>('*')].flatMap((el) => {
    const style = getComputedStyle(el);
    if (!['auto', 'scroll'].includes(style.overflowY) || el.scrollHeight <= el.clientHeight + 1) return [];
    if (el.getClientRects().length === 0 || el.clientHeight >= least) return [];
    let owner = el as HTMLElement | null;
    while (owner && !owner.tagName.includes('-')) owner = owner.parentElement;
    const name = `${owner?.tagName.toLowerCase() ?? ''} ${el.tagName.toLowerCase()}.${[...el.classList].join('.')}`;
    return [`${name} shows ${el.clientHeight} of ${el.scrollHeight} px`];
  });
}

/**
 * Runs in the page: scrolls every area holding the control to its end, as a user does to reach the
 * pane's last control, and says how the control is then out of reach: past the window or its area,
 * or under another element at its centre ('' when it is whole and takes the pointer there).
 */
export function lastControlFault(selector: string): string {
  const control = document.querySelector<HTMLElement>(selector);
  if (!control) return `nothing matches ${selector}`;
  for (let box = control.parentElement; box; box = box.parentElement) {
    if (['auto', 'scroll'].includes(getComputedStyle(box).overflowY)) box.scrollTop = box.scrollHeight;
  }
  const r = control.getBoundingClientRect();
  if (r.height < 1) return `${selector} is ${r.height} px high`;
  if (r.top < -0.5 || r.bottom > innerHeight + 0.5 || r.left < -0.5 || r.right > innerWidth + 0.5) {
    return `${selector} stands at ${Math.round(r.top)}–${Math.round(r.bottom)} in a ${innerHeight} px window`;
  }
  for (let box = control.parentElement; box; box = box.parentElement) {
    if (getComputedStyle(box).overflowY === 'visible') continue;
    const edge = box.getBoundingClientRect();
    const top = edge.top + box.clientTop;
    if (r.top < top - 0.5 || r.bottom > top + box.clientHeight + 0.5) return `${selector} is cut by ${box.tagName.toLowerCase()}.${[...box.classList].join('.')}`;
  }
  const hit = document.elementFromPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  return hit && (hit === control || control.contains(hit)) ? '' : `${selector} lies under ${hit?.tagName.toLowerCase() ?? 'nothing'}`;
}

/**
 * Runs in the page: how the control holding the focus misses being whole in the window and in every
 * box that clips it ('' when it shows whole). With `on`, the focus must be on the control that
 * selector finds; with `ring`, its ring (4 px) must show too, in the window and in every box that
 * can scroll it up and down.
 */
export function focusOutOfView([on, ring]: readonly [on: string | null, ring: boolean]): string {
  const control = document.activeElement;
  if (on != null && (control == null || control !== document.querySelector(on))) return `the focus is not on ${on}`;
  if (!(control instanceof HTMLElement) || control === document.body) return '';
  const room = ring ? 4 : 0;
  const r = control.getBoundingClientRect();
  const name = `${control.tagName.toLowerCase()} "${(control.getAttribute('aria-label') ?? control.textContent ?? '').trim().slice(0, 30)}"`;
  if (r.top - room < -0.5 || r.bottom + room > innerHeight + 0.5) return `the focused ${name} stands at ${Math.round(r.top)}–${Math.round(r.bottom)} in a ${innerHeight} px window`;
  // A fixed layer (a dialog) stands over the boxes that hold it in the page.
  for (let box = control.parentElement; box; box = getComputedStyle(box).position === 'fixed' ? null : box.parentElement) {
    if (getComputedStyle(box).overflowY === 'visible') continue;
    const top = box.getBoundingClientRect().top + box.clientTop;
    // A box with nothing to scroll up or down (a row of chips that scrolls sideways) cannot bring the ring in.
    const kept = box.scrollHeight > box.clientHeight + 1 ? room : 0;
    if (r.top - kept < top - 0.5 || r.bottom + kept > top + box.clientHeight + 0.5) {
      return `the focused ${name} stands at ${Math.round(r.top - top)}–${Math.round(r.bottom - top)} in ${box.tagName.toLowerCase()}.${[...box.classList].join('.')} of ${box.clientHeight} px`;
    }
  }
  return '';
}
