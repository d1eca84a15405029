import { DestroyRef, inject } from '@angular/core';

/**
 * Lets a tab take Escape before the settings screen does (the screen closes on it): the listener
 * runs in the capture phase and, when the handler answers true, prevents the key's default, which
 * the screen reads as "already handled". Call from an injection context.
 */
export function takeEscapeFirst(handler: () => boolean): void {
  const listener = (e: KeyboardEvent) => {
    if (e.key !== 'Escape' || e.isComposing || e.defaultPrevented) return;
    if (handler()) e.preventDefault();
  };
  globalThis.addEventListener?.('keydown', listener, true);
  inject(DestroyRef).onDestroy(() => globalThis.removeEventListener?.('keydown', listener, true));
}
