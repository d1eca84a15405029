// Where larger text on a small screen makes the popover scroll, what the user looks at stays in the
// window: a view that takes another's place by a pointer opens at its top (its head, not the last
// view's scroll); by a key, the control the focus lands on shows whole, with no line cut through at
// the top edge; a control the Tab key or an arrow focuses shows whole; an error that appears shows.
// The same walks in Chromium (view-top.test.ts) and WebKitGTK (webkit-view-top.test.ts).
import { changeInPage } from './fake-shell';
import { wheelPulledBack } from './keyboard';
import { wholeShell, wholeSnapshot, twoProjects } from './whole-popover';
import { suiteNow } from './clock';

/** What the walks need of a page; both engines' pages give it. */
export interface TopPage {
  evaluate<T, A>(fn: (arg: A) => T, arg: A): Promise<T>;
  /** A pointer click on the first element the selector matches. */
  pointer(selector: string): Promise<void>;
  waitFor(selector: string): Promise<void>;
  press(keys: string): Promise<void>;
  /** Gives the window another size, as a change of the desktop's text scale does. */
  resize(width: number, height: number): Promise<void>;
  /** Turns the mouse wheel by `dy` pixels with the pointer over the middle of the window. */
  wheel(dy: number): Promise<void>;
}

export interface TopWalk {
  name: string;
  scenario: string;
  /** The stand-in shell's answers, for a state no preview scenario shows. */
  shell?: Record<string, unknown>;
  /** A snapshot the stand-in shell then sends, as the native side does once the lot changed elsewhere. */
  change?: unknown;
  /** Opens the view to leave, when the scenario does not show it at once. */
  open?: string;
  /** Fills the start form's first field, so that it can start. */
  fill?: string;
  /** The button at the end of the view to leave, pressed once the popover is scrolled to it; none: the popover just opened. */
  press?: string;
  /** Pressed by a key (focused, then Enter) rather than by the pointer. */
  byKey?: boolean;
  /** The view that comes in its place. */
  lands: string;
  /**
   * Keys pressed in turn once it landed, each so many times, each control they focus looked at (the
   * focus first put on `from`); with `then`, the window afterwards given that size, as a change of
   * the text scale gives it, and the control the keys left the focus on looked at again; with
   * `wheel`, the wheel turned by so many pixels after the keys and the window then made `shorter`
   * (as it comes back when the popover is closed and opened again): what the wheel scrolled stays.
   */
  keys?: {
    from: string;
    presses: (readonly [key: string, times: number])[];
    end?: TopEnd;
    then?: { width: number; height: number };
    wheel?: { dy: number; shorter: number };
  };
  /** A message the press makes appear, which must show whole. */
  message?: string;
}

/** The view's last control, and the line under it that must show whole with it when the keys reach it. */
export interface TopEnd {
  at: string;
  shows: string;
}

const RUNG_SWITCH = 'app-running-view .actions p-button:last-child button';

/** Ten projects, the question of the day asked: more choices than the window shows. */
function tenProjects() {
  const now = Math.floor(suiteNow() / 1000);
  const catalog = twoProjects(now);
  const projects = Array.from({ length: 10 }, (_, i) => ({ ...catalog.projects[i % 2], id: i + 1, name: `Projet ${i + 1}`, current: i === 0, is_default: i === 0 }));
  return {
    snapshot: wholeSnapshot({ lot: 'idle', earlier: 2, long: false }, now),
    catalog: { ...catalog, project: projects[0], projects },
    settings_snapshot: { project_prompt: true, launch_at_login: false, rest_pattern: '' },
  };
}

export const TOP_WALKS: TopWalk[] = [
  {
    name: 'the switch form cancelled over a rung countdown, by the pointer',
    scenario: 'timer-ringing',
    open: RUNG_SWITCH,
    press: 'app-start-view .submit-row p-button:first-child button',
    lands: 'app-running-view',
  },
  {
    name: 'the switch form cancelled over a rung countdown, by a key',
    scenario: 'timer-ringing',
    open: RUNG_SWITCH,
    press: 'app-start-view .submit-row p-button:first-child button',
    byKey: true,
    lands: 'app-running-view',
  },
  {
    name: 'the switch form opened by its button on a rung countdown, under the project bar',
    scenario: 'idle',
    shell: wholeShell({ lot: 'ringing', earlier: 12, long: false }),
    press: RUNG_SWITCH,
    lands: 'app-start-view .current',
  },
  {
    name: 'a lot started from the start form',
    scenario: 'idle',
    fill: 'Refonte du portail client',
    press: 'app-start-view .submit-row .submit button',
    lands: 'app-running-view',
  },
  { name: 'the first-run cards skipped', scenario: 'permissions', press: 'app-permissions-view .skip', lands: 'app-start-view' },
  {
    name: 'the start form that comes with no key (the lot stopped from the menu bar), with twelve entries today',
    scenario: 'idle',
    shell: wholeShell({ lot: 'running', earlier: 12, long: false }),
    change: wholeSnapshot({ lot: 'idle', earlier: 12, long: false }),
    lands: 'app-start-view',
  },
  {
    name: 'the start form walked with Tab to its last line',
    scenario: 'idle',
    fill: 'Refonte du portail client',
    lands: 'app-start-view',
    keys: {
      from: 'app-start-view input',
      presses: [['Tab', 17]],
      end: { at: 'app-start-view .submit-row .submit button', shows: 'app-start-view .footer-hint' },
    },
  },
  {
    name: 'the project question walked with the arrows to its tenth project',
    scenario: 'idle',
    shell: tenProjects(),
    lands: 'app-project-intro-view',
    keys: { from: 'app-project-intro-view input:checked', presses: [['ArrowDown', 9]] },
  },
  {
    name: 'the project question walked to its tenth project, then the text made smaller',
    scenario: 'idle',
    shell: tenProjects(),
    lands: 'app-project-intro-view',
    keys: { from: 'app-project-intro-view input:checked', presses: [['ArrowDown', 9]], then: { width: 340, height: 560 } },
  },
  {
    name: 'Pause reached with Tab, the wheel turned into today’s list, the popover opened again a pixel shorter',
    scenario: 'long-day',
    lands: 'app-running-view',
    keys: { from: 'app-running-view .actions .stop button', presses: [['Tab', 1]], wheel: { dy: 1000, shorter: 1 } },
  },
  {
    name: 'the project question walked back up with the arrows',
    scenario: 'idle',
    shell: tenProjects(),
    lands: 'app-project-intro-view',
    keys: { from: 'app-project-intro-view input:checked', presses: [['ArrowDown', 9], ['ArrowUp', 8]] },
  },
  {
    name: 'an error that appears at the top of a scrolled view',
    scenario: 'idle',
    shell: { ...wholeShell({ lot: 'paused', earlier: 12, long: false }), resume: { reject: { code: 'internal', message: 'Erreur interne.' } } },
    press: 'app-running-view .actions p-button:nth-child(2) button',
    lands: 'app-running-view',
    message: 'app-error-banner',
  },
];

/** Scrolls the popover's frame to its end; says how far it went. Runs in the page. */
export function frameToEnd(): number {
  const frame = document.querySelector<HTMLElement>('app-popover .frame')!;
  frame.scrollTop = frame.scrollHeight;
  return frame.scrollTop;
}

/** How far the popover's frame can scroll. Runs in the page. */
export function frameRoom(): number {
  const frame = document.querySelector<HTMLElement>('app-popover .frame')!;
  return frame.scrollHeight - frame.clientHeight;
}

/** How far the popover's frame is scrolled. Runs in the page. */
export function frameScroll(): number {
  return document.querySelector<HTMLElement>('app-popover .frame')!.scrollTop;
}

/** Types a text into the start form's first field, as the keyboard does. Runs in the page. */
export function fillFirstField(text: string): void {
  const input = document.querySelector<HTMLInputElement>('app-start-view input')!;
  input.value = text;
  input.dispatchEvent(new Event('input', { bubbles: true }));
}

/** Puts the focus on the first element the selector matches, without scrolling. Runs in the page. */
export function focusOn(selector: string): void {
  document.querySelector<HTMLElement>(selector)!.focus({ preventScroll: true });
}

/**
 * How the view's last line misses the window once the focus is on its last control, empty when it
 * does not; null while the focus is elsewhere. Runs in the page.
 */
export function endOff({ at, shows }: TopEnd): string[] | null {
  if (document.activeElement !== document.querySelector(at)) return null;
  const frame = document.querySelector<HTMLElement>('app-popover .frame')!;
  const top = frame.getBoundingClientRect().top + frame.clientTop;
  const line = document.querySelector(shows)!.getBoundingClientRect();
  const within = line.top >= top - 0.5 && line.bottom <= top + frame.clientHeight + 0.5;
  return within ? [] : [`the last line out of view (${Math.round(line.top - top)} to ${Math.round(line.bottom - top)} of ${frame.clientHeight})`];
}

/** How a view opened by a pointer misses its head: the frame scrolled at all. Runs in the page. */
export function offHead(): string[] {
  const frame = document.querySelector<HTMLElement>('app-popover .frame')!;
  return frame.scrollTop > 0 ? [`opened scrolled by ${frame.scrollTop} px, its head cut`] : [];
}

/**
 * How what the user looks at misses the window, empty when it does not: the frame is scrolled
 * further than the control holding the focus needs (with `least`), that control (a radio: its
 * label; with the question's answer) or else the given message does not show whole with its
 * ring, or the top edge cuts a line of text through. Runs in the page.
 */
export function offView([least, message]: readonly [boolean, string | null]): string[] {
  const ring = 4;
  const frame = document.querySelector<HTMLElement>('app-popover .frame')!;
  const top = frame.getBoundingClientRect().top + frame.clientTop;
  const bottom = top + frame.clientHeight;
  const active = document.activeElement instanceof HTMLElement && frame.contains(document.activeElement) ? document.activeElement : null;
  const shown = active instanceof HTMLInputElement && active.type === 'radio' ? active.closest('label') : active;
  const found: string[] = [];
  const whole = (el: Element | null, what: string) => {
    const box = el?.getBoundingClientRect();
    if (box && (box.top - ring < top - 0.5 || box.bottom + ring > bottom + 0.5)) {
      found.push(`${what} "${(el!.textContent ?? '').trim().slice(0, 40)}" out of view (${Math.round(box.top - top)} to ${Math.round(box.bottom - top)} of ${Math.round(bottom - top)})`);
    }
  };
  // A message shown at the top may push the control that failed away; the message counts.
  if (!message) whole(shown, 'the focused control');
  // The question's answer shows with the choice, wherever the choice is in the list, and never
  // over it: neither its button nor the strip it stands on.
  const answer = shown?.closest('[role="radiogroup"]') ? document.querySelector('app-project-intro-view [data-answer]') : null;
  if (answer && shown) {
    whole(answer.querySelector('button'), 'the answer');
    const [choice, over] = [shown.getBoundingClientRect(), answer.getBoundingClientRect()];
    if (choice.bottom + ring > over.top + 0.5 && choice.top - ring < over.bottom - 0.5) found.push(`the choice "${(shown.textContent ?? '').trim().slice(0, 40)}" under the answer`);
  }
  if (message) whole(document.querySelector(message), 'the message');
  // Past what shows the focus, the frame may scroll a cut line away, a line of larger text at most.
  if (least && shown) {
    const need = Math.max(0, frame.scrollTop + shown.getBoundingClientRect().bottom + ring - bottom);
    if (frame.scrollTop > need + 48) found.push(`scrolled ${frame.scrollTop} px where ${Math.ceil(need)} px show the focus`);
  }
  for (const el of frame.querySelectorAll<HTMLElement>('*')) {
    // A rolling figure's cells stack their digits out of sight: the figure is the line.
    if (el.parentElement?.closest('p-roll')) continue;
    const box = el.getBoundingClientRect();
    const text = el.tagName === 'P-ROLL' || [...el.childNodes].some((n) => n.nodeType === Node.TEXT_NODE && (n.textContent ?? '').trim() !== '');
    if (text && !el.closest('.sr-only') && box.top < top - 0.5 && box.bottom > top + 0.5) {
      found.push(`the line "${(el.textContent ?? '').trim().slice(0, 40)}" cut through at the top`);
      break;
    }
  }
  return found;
}

const pause = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/**
 * Walks one case on a page opened on its scenario: the faults of what the user then looks at, or
 * null when the window holds the whole view (there is nothing to scroll).
 */
export async function topWalkFaults(page: TopPage, walk: TopWalk): Promise<string[] | null> {
  if (walk.open) {
    await page.waitFor(walk.open);
    await pause(300);
    await page.pointer(walk.open);
  }
  if (walk.change) {
    await page.waitFor('app-running-view');
    await pause(300);
    await page.evaluate(changeInPage, ['snapshot', walk.change] as const);
  }
  if (!walk.press) {
    await page.waitFor(walk.lands);
    await pause(400);
    if (walk.fill) await page.evaluate(fillFirstField, walk.fill);
    if ((await page.evaluate(frameRoom, undefined)) < 20) return null;
    if (!walk.keys) return page.evaluate(offHead, undefined);
    const found = new Set<string>();
    let reached = false;
    await page.evaluate(focusOn, walk.keys.from);
    for (const [key, times] of walk.keys.presses) {
      for (let i = 0; i < times; i++) {
        await page.press(key);
        await pause(150);
        const end = walk.keys.end ? await page.evaluate(endOff, walk.keys.end) : null;
        // At the end of the view, its last line wins over a line the top edge cuts: the keys bring
        // that one back, never the last.
        const atEnd = end !== null && (await page.evaluate(frameRoom, undefined)) - (await page.evaluate(frameScroll, undefined)) < 1;
        for (const fault of await page.evaluate(offView, [false, null] as const)) {
          if (!(atEnd && fault.endsWith('cut through at the top'))) found.add(`${key} ${i + 1}: ${fault}`);
        }
        for (const fault of end ?? []) found.add(`${key} ${i + 1}: ${fault}`);
        reached ||= end !== null;
      }
    }
    if (walk.keys.end && !reached) found.add(`the keys never reached ${walk.keys.end.at}`);
    if (walk.keys.wheel) for (const fault of await wheelPulledBack(page, walk.keys.wheel.dy, 0, walk.keys.wheel.shorter)) found.add(fault);
    if (walk.keys.then) {
      const { width, height } = walk.keys.then;
      await page.resize(width, height);
      await pause(400);
      for (const fault of await page.evaluate(offView, [false, null] as const)) found.add(`at ${width}x${height}: ${fault}`);
    }
    return [...found];
  }
  await page.waitFor(walk.press);
  await pause(300);
  if (walk.fill) await page.evaluate(fillFirstField, walk.fill);
  if ((await page.evaluate(frameToEnd, undefined)) < 20) return null;
  await pause(200);
  if (walk.byKey) {
    await page.evaluate(focusOn, walk.press);
    await page.press('Enter');
  } else {
    await page.pointer(walk.press);
  }
  await page.waitFor(walk.message ?? walk.lands);
  if (walk.message) {
    await pause(300);
    return page.evaluate(offView, [false, walk.message] as const);
  }
  // The running view's buttons are disabled while the start is written: the focus lands after.
  const landed = (view: string) => document.activeElement?.closest(view) != null;
  for (let i = 0; i < 30 && !(await page.evaluate(landed, walk.lands.split(' ')[0])); i++) await pause(100);
  await pause(200);
  return page.evaluate(walk.byKey ? offView : offHead, [true, null] as const);
}
