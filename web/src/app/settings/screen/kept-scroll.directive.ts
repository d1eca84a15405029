import { afterNextRender, Directive, ElementRef, inject, Injectable, input } from '@angular/core';

/** Where the shown tab's panel was scrolled, for the panel drawn again after a question stood in its place. */
@Injectable()
export class PanelScroll {
  private kept: { tab: string; top: number } | null = null;

  keep(tab: string, top: number): void {
    this.kept = { tab, top };
  }

  /** What was kept, once: a panel drawn for another tab, or drawn afresh later, starts at the top. */
  take(): { tab: string; top: number } | null {
    const kept = this.kept;
    this.kept = null;
    return kept;
  }
}

/**
 * Keeps the panel's scroll across the question (quit, project change) that replaces the columns:
 * cancelled, the user finds the tab where it was, not at its top.
 */
@Directive({ selector: '[appKeptScroll]', host: { '(scroll)': 'scrolled()' } })
export class KeptScrollDirective {
  private readonly host = inject<ElementRef<HTMLElement>>(ElementRef).nativeElement;
  private readonly memory = inject(PanelScroll);
  /** The tab the panel shows. */
  readonly appKeptScroll = input.required<string>();

  constructor() {
    const kept = this.memory.take();
    afterNextRender(() => {
      if (kept && kept.tab === this.appKeptScroll()) this.host.scrollTop = kept.top;
    });
  }

  protected scrolled(): void {
    this.memory.keep(this.appKeptScroll(), this.host.scrollTop);
  }
}
