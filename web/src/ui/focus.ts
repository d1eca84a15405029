import { afterEveryRender, afterRenderEffect, DestroyRef, inject, Injector, untracked } from '@angular/core';
import { showInPanes } from './pane-scroll';

/**
 * Whether the keyboard has lost its place: nothing but the page holds the focus, or the control
 * that holds it was just disabled (the engine is about to drop it on the page), or made inert with
 * what holds it (no key reaches it any more, and Tab from it goes nowhere).
 */
export function focusLost(): boolean {
  const el = globalThis.document?.activeElement as (HTMLElement & { disabled?: boolean }) | null | undefined;
  if (el == null) return true;
  return el === document.body || el === document.documentElement || el.disabled === true || el.closest('[inert]') !== null;
}

/** Renders to wait, at most, for a control disabled while its store writes to be enabled again. */
const PATIENCE = 30;

/**
 * After the coming render, puts the focus on `target` while the focus is still lost. A target
 * disabled for the time a write runs (the button that comes in place of another, disabled while
 * busy) cannot take the focus yet: it takes it at the render that enables it again. Nothing moves
 * once the user put the focus somewhere; no scrolling (a scrolling area brings a control it
 * focuses clear of its edges by itself, and the popover's frame brings one into view as little as
 * it takes, where focusing would scroll it as far as the engine likes).
 */
export function refocusIfLost(injector: Injector, target: () => Element | null | undefined): void {
  // A view gone while its answer came (its tab left, its screen closed) has no focus to give back.
  if (injector.get(DestroyRef).destroyed) return;
  let renders = 0;
  const ref = afterEveryRender(() => {
    if (refocus(target) === 'wait' && ++renders < PATIENCE) return;
    ref.destroy();
  }, { injector });
}

/** One try: focused, nothing to do, or a target still disabled to wait for. */
function refocus(target: () => Element | null | undefined): 'done' | 'wait' {
  if (!focusLost()) return 'done';
  const el = untracked(target) as (HTMLElement & { disabled?: boolean }) | null | undefined;
  if (!el) return 'done';
  if (el.disabled === true) return 'wait';
  focusControl(el, { preventScroll: true });
  return 'done';
}

/**
 * For the life of the calling view (call it from a constructor): whenever what `watch` reads
 * changes (and once at the start, with no `before`) and the focus fell to the page with it (the
 * control that held it replaced or gone), focuses what `target` gives for the change, at once or,
 * when it is disabled yet, as `refocusIfLost` does.
 */
export function refocusOnChange<T>(watch: () => T, target: (now: T, before: T | undefined) => Element | null | undefined): void {
  const injector = inject(Injector);
  let first = true;
  let before: T | undefined;
  afterRenderEffect(() => {
    const now = watch();
    const was = before;
    const changed = first || now !== was;
    first = false;
    before = now;
    const pick = () => target(now, was);
    if (changed && refocus(pick) === 'wait') refocusIfLost(injector, pick);
  });
}

/**
 * For the life of the calling view (call it from a constructor): while `greyed` holds (a refusal
 * made the view's area inert with the control a key had pressed there, from which Tab goes
 * nowhere), the focus goes to what `retry` gives (the banner's Retry), else to `fallback`; once
 * the area is live again and the banner gone with the focus, it comes back to the control that
 * held it, else to `fallback`.
 */
export function refocusWhileGreyed(greyed: () => boolean, host: HTMLElement, retry: () => Element | null, fallback: () => Element | null | undefined): void {
  let held: HTMLElement | null = null;
  refocusOnChange(greyed, (now, before) => {
    if (now) {
      const el = document.activeElement;
      held = el instanceof HTMLElement && host.contains(el) ? el : null;
      return retry() ?? fallback();
    }
    // Live from the start: the focus is the view's other rules' to place.
    if (!before) return null;
    const back = held?.isConnected ? held : null;
    held = null;
    return back ?? fallback();
  });
}

export { FOCUS_RING } from './pane-scroll';

/** What a user can press to open something. */
export const CONTROL = 'button, a[href], input, select, textarea, [role="button"], [role="tab"], [role="menuitem"], [role="option"], [tabindex]';

let lastControl: WeakRef<HTMLElement> | null = null;

function noteControl(e: Event): void {
  const control = (e.target as Element | null)?.closest?.(CONTROL);
  if (control instanceof HTMLElement) lastControl = new WeakRef(control);
}

/**
 * For the page's life: notes the control the user last pressed or moved the focus to. A button
 * clicked with the pointer may take no focus (WebKit's rule on macOS, and seen in the program's
 * own window), so what a click opened can only find its opener this way.
 */
export function trackPressedControls(doc: Document): () => void {
  doc.addEventListener('pointerdown', noteControl, true);
  doc.addEventListener('focusin', noteControl, true);
  return () => {
    doc.removeEventListener('pointerdown', noteControl, true);
    doc.removeEventListener('focusin', noteControl, true);
    lastControl = null;
  };
}

/**
 * The control that opened what is opening now, to give the focus back to when it closes: the one
 * last pressed or focused when it is still there, else the control that holds the focus.
 */
export function openerControl(): HTMLElement | null {
  const noted = lastControl?.deref();
  if (noted?.isConnected) return noted;
  const el = globalThis.document?.activeElement;
  return el instanceof HTMLElement && !focusLost() ? el : null;
}

/** Whether the user's last input was a key that moves the focus, rather than a pointer press or the user's own scroll. */
let keyed = false;

/** Keys that only ready a shortcut: pressing one alone is no move of the keyboard user's. */
const MODIFIERS = new Set(['Control', 'Shift', 'Alt', 'Meta', 'AltGraph', 'CapsLock']);

/** Keys that, where nothing takes them, scroll the box around the focus. */
const SCROLL_KEYS = new Set(['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'PageUp', 'PageDown', 'Home', 'End', ' ']);

/** What takes the arrows and Home and End itself: a caret moves in it, or its choice does. */
const TAKES_ARROWS = 'input, textarea, select, [contenteditable]:not([contenteditable="false"])';

/** What Space presses rather than scrolls. */
const TAKES_SPACE = 'button, a[href], summary, [role="button"], [role="tab"], [role="menuitem"], [role="option"], [role="switch"], [role="checkbox"], [role="radio"]';

/**
 * Whether a key, once the controls it was pressed on had it, scrolls the box around the focus as
 * the engine's own action: the user's own scroll, as the wheel is. A key a control took (a caret
 * moved, a choice made, a button pressed, a handler that prevented it or moved the focus) is not one.
 */
export function keyScrolls(e: KeyboardEvent): boolean {
  if (e.defaultPrevented || e.ctrlKey || e.altKey || e.metaKey || !SCROLL_KEYS.has(e.key)) return false;
  const target = e.target instanceof Element ? e.target : null;
  if (target !== (globalThis.document?.activeElement ?? null) || target?.closest(TAKES_ARROWS)) return false;
  return !(e.key === ' ' && target?.closest(TAKES_SPACE));
}

function noteKey(e: KeyboardEvent): void {
  if (!MODIFIERS.has(e.key)) keyed = true;
}

function noteKeyDone(e: KeyboardEvent): void {
  if (keyScrolls(e)) keyed = false;
}

function notePointer(): void {
  keyed = false;
}

/**
 * Whether the user's last input was a key that moves the focus, rather than a pointer press or the
 * user's own scroll (the wheel, a touchpad, a key that scrolls): none yet counts as a pointer.
 */
export function lastInputWasKey(): boolean {
  return keyed;
}

/**
 * For the page's life: notes whether the last input was a key that moves the focus, or a pointer
 * press or the user's own scroll, for `focusControl` and for what follows the focus a key gave.
 */
export function trackInputModality(doc: Document): () => void {
  const view = doc.defaultView;
  const passive = { capture: true, passive: true };
  doc.addEventListener('keydown', noteKey, true);
  // On the window, bubbling: after every handler of the page had its say on the key.
  view?.addEventListener('keydown', noteKeyDone);
  doc.addEventListener('pointerdown', notePointer, true);
  doc.addEventListener('wheel', notePointer, passive);
  doc.addEventListener('touchmove', notePointer, passive);
  return () => {
    doc.removeEventListener('keydown', noteKey, true);
    view?.removeEventListener('keydown', noteKeyDone);
    doc.removeEventListener('pointerdown', notePointer, true);
    doc.removeEventListener('wheel', notePointer, passive);
    doc.removeEventListener('touchmove', notePointer, passive);
    keyed = false;
  };
}

/** Whether `focusControl` is moving the focus: the engine scrolls nothing for it. */
let placing = false;

/** Whether the focus arriving now was put by `focusControl`, so that no box was scrolled by the engine to bring it. */
export function focusPlacedByPage(): boolean {
  return placing;
}

/**
 * Puts the focus on a control from script. Never with the engine's own scroll: WebKit brings a
 * control it focuses into view by scrolling every box around it, those whose overflow is hidden
 * included, and so moved the page's frame (its title bar out of the window, a blank strip under
 * it, out of reach of the wheel); the control is brought into view within its own panes instead,
 * unless `preventScroll` asks for no scroll at all. A control already in view with its ring moves
 * no pane, whatever key brought the focus there (Escape or a Cancel pressed in a dialog that gives
 * it back): the pane stays where the user left it.
 *
 * After a key its ring is drawn: WebKit draws it for a focus moved by script only when the control
 * left behind showed one, Chromium only after a key pressed without Ctrl or Alt, so a shortcut or
 * an arrow key would leave a keyboard user not seeing where the focus went. After a click the
 * engine decides, and draws none.
 */
export function focusControl(el: HTMLElement | null | undefined, options: FocusOptions = {}): void {
  if (!el) return;
  const still = options.preventScroll === true;
  const asked: FocusOptions = { ...options, preventScroll: true };
  placing = true;
  try {
    el.focus(keyed ? ({ ...asked, focusVisible: true } as FocusOptions) : asked);
  } finally {
    placing = false;
  }
  if (!still && el.isConnected) showInPanes(el);
}
