import { CONTROL } from './focus';

/**
 * GTK's default gtk-double-click-time and gtk-double-click-distance. WebKitGTK counts a click as
 * the second of a pair by the desktop's own settings (the click's `detail`); these stand in where
 * the engine counts no pairs, as with clicks sent one by one.
 */
export const DOUBLE_CLICK_MS = 400;
export const DOUBLE_CLICK_PX = 5;

/** Controls whose words are their face: a quick press after one starts no selection. */
const PICKS_NO_TEXT = 'button, [role="button"], [role="tab"], [role="menuitem"], [role="option"]';

/** What a click pressed: the control, and its words as they were when pressed. */
interface Pressed {
  time: number;
  x: number;
  y: number;
  control: Element;
  face: string;
}

/** One press of the main button; its clicks share one verdict. */
interface Press {
  time: number;
  x: number;
  y: number;
  blocked: boolean | null;
}

function pressedControl(target: EventTarget | null): Element | null {
  if (!(target instanceof Element)) return null;
  return target.closest(CONTROL) ?? target;
}

/** A control whose words change (Pause becomes Resume) does something else now. */
function faceOf(control: Element): string {
  return `${control.getAttribute('aria-label') ?? ''}|${control.textContent ?? ''}`.replace(/\s+/g, ' ').trim();
}

function swallow(e: Event): void {
  e.preventDefault();
  e.stopImmediatePropagation();
}

/**
 * For the page's life: the second click of a double click presses only what the first one pressed.
 * A click often changes the view at once (an answer brings the running view, whose Stop lies under
 * the pointer; Pause becomes Resume in place), and the second click would press what came there.
 * Such a click, and the `dblclick` after it, are swallowed before the page sees them; two quick
 * clicks on a control that stays as it was (a stepper's step) both count, as anywhere else.
 */
export function guardDoubleClicks(doc: Document): () => void {
  let last: Pressed | null = null;
  let press: Press | null = null;
  let closing: ReturnType<typeof setTimeout> | null = null;
  let controlPressedAt = -Infinity;

  const down = (e: PointerEvent) => {
    if (e.button !== 0) return;
    controlPressedAt = e.target instanceof Element && e.target.closest(PICKS_NO_TEXT) ? e.timeStamp : -Infinity;
    press = { time: e.timeStamp, x: e.clientX, y: e.clientY, blocked: null };
  };

  const click = (e: MouseEvent) => {
    // Keys and scripts click with no press of the button: not the guard's.
    if (press === null || e.button !== 0) return;
    if (press.blocked === null) judge(press, e);
    if (press.blocked) swallow(e);
  };

  const judge = (now: Press, e: MouseEvent) => {
    const control = pressedControl(e.target);
    const near = last !== null && Math.abs(now.x - last.x) <= DOUBLE_CLICK_PX && Math.abs(now.y - last.y) <= DOUBLE_CLICK_PX;
    const paired = last !== null && (e.detail >= 2 || (now.time - last.time <= DOUBLE_CLICK_MS && near));
    const changed = last !== null && (control !== last.control || faceOf(control) !== last.face);
    now.blocked = paired && changed;
    // A run of quick clicks is one gesture: each is weighed against the control it began on.
    last = now.blocked && last ? { ...last, time: now.time, x: now.x, y: now.y }
      : control ? { time: now.time, x: now.x, y: now.y, control, face: faceOf(control) } : null;
    // Clicks the engine adds to this press in the same task (a label's click passed to its
    // control, the dblclick) share its verdict; a later one, from a key, is no part of it.
    if (closing !== null) clearTimeout(closing);
    closing = setTimeout(() => {
      closing = null;
      press = null;
    });
  };

  // A second press on a button makes the engine select the word nearest to it, whatever lies
  // there (the button's own words cannot be picked); a press in a field still selects its word.
  const select = (e: Event) => {
    if (e.timeStamp - controlPressedAt <= DOUBLE_CLICK_MS) e.preventDefault();
  };

  const dblclick = (e: MouseEvent) => {
    if (press?.blocked) swallow(e);
  };

  doc.addEventListener('pointerdown', down, true);
  doc.addEventListener('selectstart', select, true);
  doc.addEventListener('click', click, true);
  doc.addEventListener('dblclick', dblclick, true);
  return () => {
    doc.removeEventListener('pointerdown', down, true);
    doc.removeEventListener('selectstart', select, true);
    doc.removeEventListener('click', click, true);
    doc.removeEventListener('dblclick', dblclick, true);
    if (closing !== null) clearTimeout(closing);
  };
}
