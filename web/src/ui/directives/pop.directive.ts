import { computed, Directive, input } from '@angular/core';
import { popDelay, popOutDelay } from '../../app/services/motion';

/**
 * Marks an element that pops in and out with screen changes, staggered by its index.
 * The delays are always the full ones: the reduced-motion rules ignore them.
 */
@Directive({
  selector: '[pPop]',
  host: {
    'data-pop': '',
    '[style.--pop-delay]': "delay() + 'ms'",
    '[style.--pop-out-delay]': "outDelay() + 'ms'",
  },
})
export class PopDirective {
  readonly pPop = input<unknown>(0);

  private readonly index = computed(() => {
    const n = Number(this.pPop());
    return Number.isNaN(n) ? 0 : n;
  });
  protected readonly delay = computed(() => popDelay(this.index(), false));
  protected readonly outDelay = computed(() => popOutDelay(this.index(), false));
}
