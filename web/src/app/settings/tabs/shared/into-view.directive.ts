import { afterNextRender, Directive, ElementRef, inject } from '@angular/core';
import { browserMotion } from '../../../services/motion';

/**
 * Scrolls the surrounding panel, as little as it takes, to show a line that a control has just
 * added (a path, a failure): added below the fold, it would make the control seem to do nothing.
 */
@Directive({ selector: '[pIntoView]' })
export class IntoViewDirective {
  constructor() {
    const host = inject<ElementRef<HTMLElement>>(ElementRef).nativeElement;
    afterNextRender(() => host.scrollIntoView?.({ block: 'nearest', behavior: browserMotion.reduced() ? 'auto' : 'smooth' }));
  }
}
