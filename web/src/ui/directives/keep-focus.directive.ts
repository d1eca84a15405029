import { Directive, ElementRef, inject } from '@angular/core';
import { focusControl } from '../focus';

const FOCUSABLE = [
  'a[href]', 'button:not([disabled])', 'input:not([disabled]):not([type="hidden"])', 'select:not([disabled])',
  'textarea:not([disabled])', '[tabindex]:not([tabindex="-1"])',
].join(', ');

/** The elements of a container that Tab visits, in document order, hidden ones left out. */
export function tabStops(container: HTMLElement): HTMLElement[] {
  return [...container.querySelectorAll<HTMLElement>(FOCUSABLE)].filter(
    (el) => el.tabIndex >= 0 && !el.closest('[inert]') && el.getClientRects().length > 0,
  );
}

/**
 * Keeps Tab and Shift+Tab inside a modal dialog: past its last control the focus comes back to
 * the first, and the other way round.
 */
@Directive({
  selector: '[pKeepFocus]',
  host: { '(keydown)': 'key($event)' },
})
export class KeepFocusDirective {
  private readonly host = inject<ElementRef<HTMLElement>>(ElementRef);

  protected key(e: KeyboardEvent): void {
    // Matched on the key's code as well as its name: a listener bound to Shift+Tab by name never
    // heard it in WebKitGTK, while the code says Tab in every engine.
    if ((e.key === 'Tab' || e.code === 'Tab') && !e.ctrlKey && !e.altKey && !e.metaKey) this.cycle(e, e.shiftKey);
  }

  private cycle(e: Event, backwards: boolean): void {
    const stops = tabStops(this.host.nativeElement);
    if (stops.length === 0) {
      e.preventDefault();
      return;
    }
    const first = stops[0];
    const last = stops[stops.length - 1];
    const active = document.activeElement;
    if (backwards && active === first) {
      e.preventDefault();
      focusControl(last);
    } else if (!backwards && active === last) {
      e.preventDefault();
      focusControl(first);
    }
  }
}
