import { afterNextRender, computed, DestroyRef, Directive, ElementRef, inject, input, signal } from '@angular/core';
import { scrollEdges } from '../roving';


/** Fades only the edges behind which content is scrolled away. */
@Directive({
  selector: '[pScrollFade]',
  host: {
    '[class.p-fade-x]': "axis() === 'x'",
    '[class.p-fade-y]': "axis() === 'y'",
    '[style.--fade-start]': "start() ? '24px' : '0px'",
    '[style.--fade-end]': "end() ? '24px' : '0px'",
    '(scroll)': 'measure()',
  },
})
export class ScrollFadeDirective {
  private readonly host = inject<ElementRef<HTMLElement>>(ElementRef);

  readonly pScrollFade = input<string>('');
  protected readonly axis = computed(() => (this.pScrollFade() === 'x' ? 'x' : 'y'));
  protected readonly start = signal(false);
  protected readonly end = signal(false);

  constructor() {
    let resize: ResizeObserver | null = null;
    let mutation: MutationObserver | null = null;
    afterNextRender(() => {
      this.measure();
      const el = this.host.nativeElement;
      if (typeof ResizeObserver === 'function') {
        resize = new ResizeObserver(() => this.measure());
        resize.observe(el);
      }
      if (typeof MutationObserver === 'function') {
        mutation = new MutationObserver(() => this.measure());
        mutation.observe(el, { childList: true, subtree: true });
      }
    });
    inject(DestroyRef).onDestroy(() => {
      resize?.disconnect();
      mutation?.disconnect();
    });
  }

  protected measure(): void {
    const el = this.host.nativeElement;
    const edges = this.axis() === 'x'
      ? scrollEdges(el.scrollLeft, el.scrollWidth, el.clientWidth)
      : scrollEdges(el.scrollTop, el.scrollHeight, el.clientHeight);
    this.start.set(edges.start);
    this.end.set(edges.end);
  }
}

