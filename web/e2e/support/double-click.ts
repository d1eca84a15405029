// A double click whose first click changes what lies under the pointer, written once for both
// engines (panes-and-intro.test.ts, webkit-panes-and-intro.test.ts; day-tab.test.ts,
// webkit-day.test.ts for the Day tab's dialog): the second press must act on nothing that came there.
// And the entry dialog's Add pressed twice (the same Day tab files): the second press sends nothing.
import { INTRO_ANSWERS, INTRO_SHELL, INTRO_SHOWN } from './intro-focus';

export interface DoubleClickCase {
  name: string;
  /** A preview scenario, or with `shell` the page as the program loads it. */
  scenario: string;
  shell?: Record<string, unknown>;
  /** Shown once the page is ready for the first click. */
  shown: string;
  /** What the first click presses. */
  target: string;
  /** The control the first click's change puts under the pointer: the second click comes once it is there. */
  next: string;
  /** What the page must show after both clicks (as `doubleClickOutcome` reads it). */
  expected: DoubleClickOutcome;
}

export interface DoubleClickOutcome {
  /** The running view's second action: Pause or Resume. */
  toggle: string;
  /** Stops asked of the stand-in shell; null in a preview scenario. */
  stops: number | null;
  /** Text the pair left selected: a control's words are no text to pick. */
  selected: string;
}

const RUNNING_ACTIONS = 'app-running-view .actions';

export const DOUBLE_CLICKS: readonly DoubleClickCase[] = [
  {
    // The running view comes in the question's place, its Stop under the answer.
    name: 'Continue on the project of the day’s question',
    scenario: 'idle', shell: INTRO_SHELL, shown: INTRO_SHOWN, target: INTRO_ANSWERS[0].selector,
    next: `${RUNNING_ACTIONS} .stop button`,
    expected: { toggle: 'Pause', stops: 0, selected: '' },
  },
  {
    // Pause becomes Resume in place, a line lower, under "Paused since".
    name: 'Pause',
    scenario: 'running', shown: `${RUNNING_ACTIONS} .toggle button`, target: `${RUNNING_ACTIONS} .toggle button`,
    next: 'app-running-view .clock.paused ~ .actions .toggle button', expected: { toggle: 'Resume', stops: null, selected: '' },
  },
];

/**
 * Where the first click goes on the control the selector matches, in the page's CSS px: near its
 * lower edge, which the control that comes covers (the running view's actions stand a line lower
 * than the question's answer, and again a line lower once paused, under "Paused since"). Runs in the page.
 */
export function pressPoint(selector: string): { x: number; y: number } {
  const box = document.querySelector(selector)!.getBoundingClientRect();
  return { x: Math.round(box.left + box.width / 2), y: Math.floor(box.bottom) - 3 };
}

/**
 * Waits, a frame at a time for at most 3 s, until what the selector matches is what lies at the
 * point (the button there, taking clicks: a busy button lets them through; else the element), so
 * that the second click follows as soon as a user's would land on it. Runs in the page.
 */
export function comesUnder([x, y, selector]: readonly [number, number, string]): Promise<boolean> {
  const end = performance.now() + 3_000;
  return new Promise((resolve) => {
    const look = () => {
      const hit = document.elementFromPoint(x, y);
      const control = hit?.closest('button') ?? hit;
      if (control != null && control === document.querySelector(selector)) resolve(true);
      else if (performance.now() > end) resolve(false);
      else requestAnimationFrame(look);
    };
    look();
  });
}

/** What the two clicks left. Runs in the page. */
export function doubleClickOutcome(): DoubleClickOutcome {
  const toggle = document.querySelector('app-running-view .actions .toggle .label')?.textContent?.trim() ?? '';
  const shell = (window as unknown as { __fakeShell?: { calls: { cmd: string }[] } }).__fakeShell;
  const selected = window.getSelection()?.toString().trim() ?? '';
  return { toggle, stops: shell ? shell.calls.filter((call) => call.cmd === 'stop').length : null, selected };
}

/**
 * The Day tab's "Add a forgotten entry", double-clicked at a point its dialog leaves to the
 * backdrop: the dialog, 340 px wide, stands in the middle of the window, the button reaches past it.
 */
export const FORGOTTEN_ENTRY = {
  scenario: 'day',
  size: { width: 760, height: 640 },
  button: 'app-day-tab .buttons > p-button:first-child button',
  backdrop: 'app-entry-dialog .backdrop',
  /** The dialog open, the caret in its first field, nothing selected. */
  expected: { open: true, focus: 'first field', selected: '' },
} as const;

/**
 * Brings the button to the middle of its pane and gives a point of it halfway between the dialog's
 * right edge and its own, clear of the pane's scrollbar. Runs in the page.
 */
export function forgottenEntryPoint(selector: string): { x: number; y: number } {
  const button = document.querySelector(selector)!;
  button.scrollIntoView({ block: 'center', behavior: 'instant' });
  const box = button.getBoundingClientRect();
  const dialogEnd = innerWidth / 2 + 170;
  return { x: Math.round((Math.max(box.left, dialogEnd) + box.right) / 2), y: Math.round(box.top + box.height / 2) };
}

/** What the double click left of the entry dialog. Runs in the page. */
export function entryDialogOutcome(): { open: boolean; focus: string; selected: string } {
  const dialog = document.querySelector('app-entry-dialog');
  const active = document.activeElement;
  const focus = active != null && active === dialog?.querySelector('input') ? 'first field' : `${active?.tagName.toLowerCase()}.${active?.className}`;
  // Untrimmed: a selection of a line's end alone shows later, once the view moves.
  return { open: dialog != null, focus, selected: window.getSelection()?.toString() ?? '' };
}

/**
 * The entry dialog's Add pressed twice, the second press `gap` ms after the first (a double click,
 * or an impatient second press): each pair adds one entry of its own name, and nothing is refused.
 */
export const ADD_PRESSED_TWICE = {
  scenario: 'day',
  size: FORGOTTEN_ENTRY.size,
  opener: FORGOTTEN_ENTRY.button,
  dialog: 'app-entry-dialog',
  add: 'app-entry-dialog .actions p-button:last-child button',
  cases: [
    { gap: 30, name: 'Standup', start: '06:00', end: '06:30' },
    { gap: 80, name: 'Review', start: '07:00', end: '07:30' },
  ],
  /** One row per name, no refusal anywhere, nothing selected. */
  expected: { rows: [1, 1], refusal: '', selected: '' },
} as const;

/** Types a name, a start and an end into the open entry dialog, as keystrokes would (English labels). Runs in the page. */
export function fillEntryDialog([name, start, end]: readonly [string, string, string]): void {
  const dialog = document.querySelector('app-entry-dialog')!;
  const labels = [...dialog.querySelectorAll('label')];
  for (const [label, value] of [['Name', name], ['Start', start], ['End', end]] as const) {
    const input = document.getElementById(labels.find((l) => l.textContent?.trim() === label)!.htmlFor) as HTMLInputElement;
    input.value = value;
    input.dispatchEvent(new Event('input', { bubbles: true }));
  }
}

/** The middle of a control, brought into view in its scrolling dialog, in the page's CSS px. Runs in the page. */
export function middleOf(selector: string): { x: number; y: number } {
  const el = document.querySelector(selector)!;
  el.scrollIntoView({ block: 'nearest', behavior: 'instant' });
  const box = el.getBoundingClientRect();
  return { x: Math.round(box.left + box.width / 2), y: Math.round(box.top + box.height / 2) };
}

/** What the presses on Add left: the rows of each name, every refusal shown, the selection. Runs in the page. */
export function entriesAdded(names: readonly string[]): { rows: number[]; refusal: string; selected: string } {
  const rows = [...document.querySelectorAll('app-day-tab .groups [data-key^="entry-"] .name')].map((el) => el.textContent?.trim());
  const refusal = [...document.querySelectorAll('[role="alert"]')].map((el) => el.textContent?.trim() ?? '').join(' ');
  return { rows: names.map((name) => rows.filter((r) => r === name).length), refusal, selected: window.getSelection()?.toString() ?? '' };
}

/**
 * The entry dialog with times that do not make a span: its Add is disabled, the refusal beside it
 * (above it, at the dialog's foot). A double click on Add selects nothing.
 */
export const DISABLED_ADD = {
  scenario: 'day',
  size: FORGOTTEN_ENTRY.size,
  entry: ['Standup', '10:00', '09:00'] as const,
  refusal: 'The end must come after the start.',
} as const;

/** The refusal shown under the fields, the Add button's state and the selection. Runs in the page. */
export function disabledAddOutcome(): { refusal: string; disabled: boolean; selected: string } {
  const add = document.querySelector('app-entry-dialog .actions p-button:last-child button');
  return {
    refusal: document.querySelector('app-entry-dialog .preview')?.textContent?.trim() ?? '',
    disabled: add?.getAttribute('aria-disabled') === 'true',
    selected: window.getSelection()?.toString() ?? '',
  };
}
