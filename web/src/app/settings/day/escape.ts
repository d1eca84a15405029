import { DestroyRef, inject } from '@angular/core';

/**
 * Lets a view take Escape before the settings screen sees it, wherever the focus is: the handler
 * runs in the capture phase and, when it answers true, the key's default is prevented, which the
 * screen reads as "already handled".
 */
export function takeEscapeFirst(handler: () => boolean): void {
  const listener = (e: KeyboardEvent) => {
    if (e.key !== 'Escape' || e.isComposing || e.defaultPrevented) return;
    if (handler()) e.preventDefault();
  };
  globalThis.addEventListener?.('keydown', listener, true);
  inject(DestroyRef).onDestroy(() => globalThis.removeEventListener?.('keydown', listener, true));
}
