import { afterNextRender, Directive, ElementRef, inject } from '@angular/core';
import { FADE } from '../../../../ui/directives/scroll-fade.directive';
import { FOCUS_RING } from '../../../../ui/focus';
import { browserMotion } from '../../../services/motion';

/**
 * Scrolls the surrounding panel, as little as it takes, to show a line that a control has just
 * added (a path, a failure): added below the fold, it would make the control seem to do nothing.
 * The line stops clear of the panel's fading edges: scrolled just to the edge, its last words
 * would sit dimmed under the fade.
 */
@Directive({ selector: '[pIntoView]', host: { '[style.scroll-margin-block]': 'margin' } })
export class IntoViewDirective {
  protected readonly margin = `${FADE + FOCUS_RING}px`;

  constructor() {
    const host = inject<ElementRef<HTMLElement>>(ElementRef).nativeElement;
    afterNextRender(() => host.scrollIntoView?.({ block: 'nearest', behavior: browserMotion.reduced() ? 'auto' : 'smooth' }));
  }
}
