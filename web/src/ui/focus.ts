import { afterEveryRender, afterRenderEffect, inject, Injector, untracked } from '@angular/core';

/**
 * Whether the keyboard has lost its place: nothing but the page holds the focus, or the control
 * that holds it was just disabled (the engine is about to drop it on the page).
 */
export function focusLost(): boolean {
  const el = globalThis.document?.activeElement as (HTMLElement & { disabled?: boolean }) | null | undefined;
  if (el == null) return true;
  return el === document.body || el === document.documentElement || el.disabled === true;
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

/** Room kept around a focused control for its ring (a ring of 2 px, after a gap of 2 px). */
export const FOCUS_RING = 4;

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

/** Whether the user's last input was a key rather than a pointer press. */
let keyed = false;

/** Keys that only ready a shortcut: pressing one alone is no move of the keyboard user's. */
const MODIFIERS = new Set(['Control', 'Shift', 'Alt', 'Meta', 'AltGraph', 'CapsLock']);

function noteKey(e: KeyboardEvent): void {
  if (!MODIFIERS.has(e.key)) keyed = true;
}

function notePointer(): void {
  keyed = false;
}

/** Whether the user's last input was a key rather than a pointer press (none yet counts as a pointer). */
export function lastInputWasKey(): boolean {
  return keyed;
}

/** For the page's life: notes whether the last input was a key or a pointer press, for `focusControl`. */
export function trackInputModality(doc: Document): () => void {
  doc.addEventListener('keydown', noteKey, true);
  doc.addEventListener('pointerdown', notePointer, true);
  return () => {
    doc.removeEventListener('keydown', noteKey, true);
    doc.removeEventListener('pointerdown', notePointer, true);
    keyed = false;
  };
}

/**
 * Puts the focus on a control from script. After a key its ring is drawn: WebKit draws it for a
 * focus moved by script only when the control left behind showed one, Chromium only after a key
 * pressed without Ctrl or Alt, so a shortcut or an arrow key would leave a keyboard user not
 * seeing where the focus went. After a click the engine decides, and draws none.
 */
export function focusControl(el: HTMLElement | null | undefined, options: FocusOptions = {}): void {
  el?.focus(keyed ? ({ ...options, focusVisible: true } as FocusOptions) : options);
}
