import { afterNextRender, ElementRef, inject } from '@angular/core';
import { focusControl } from '../../ui';

/**
 * Opens an alert dialog with the focus on its Cancel button, so that a stray Enter changes
 * nothing. Called from the dialog's constructor.
 */
export function focusCancelOnOpen(): void {
  const host = inject<ElementRef<HTMLElement>>(ElementRef);
  afterNextRender(() => focusControl(host.nativeElement.querySelector<HTMLButtonElement>('.cancel button')));
}
