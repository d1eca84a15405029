import {
  afterNextRender, ChangeDetectionStrategy, Component, DestroyRef, effect, ElementRef, inject, Injector, input,
  signal, untracked, viewChild,
} from '@angular/core';
import { ThemeService } from '../theme/theme.service';

const ROLL_MS = 260;
const FALLBACK_MS = 380;
const EASING = 'cubic-bezier(0.2, 0.7, 0.2, 1)';

/** Rolls up for a step of 1 to 5 forwards (mod 10), down otherwise. */
export function rollDirection(from: string, to: string): 'up' | 'down' {
  const d = (Number(to) - Number(from) + 10) % 10;
  return d >= 1 && d <= 5 ? 'up' : 'down';
}

/** One figure that rolls up or down to its new value, the shorter way round. */
@Component({
  selector: 'p-digit',
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <span class="stack" #stack>
      @if (rolling()) {
        @if (direction() === 'up') { <span>{{ previous() }}</span><span>{{ current() }}</span> }
        @else { <span>{{ current() }}</span><span>{{ previous() }}</span> }
      } @else {
        <span>{{ current() }}</span>
      }
    </span>
  `,
  styles: `
    /* A rolling figure lays out and paints by itself: its second's change touches nothing around it. */
    :host { display: inline-block; height: 1.15em; line-height: 1.15em; overflow: hidden; vertical-align: top; contain: layout paint; }
    .stack { display: flex; flex-direction: column; }
    .stack > span { display: block; height: 1.15em; }
  `,
})
export class DigitComponent {
  private readonly theme = inject(ThemeService);
  private readonly injector = inject(Injector);
  private readonly stack = viewChild.required<ElementRef<HTMLElement>>('stack');

  readonly digit = input.required<string>();

  protected readonly current = signal<string | null>(null);
  protected readonly previous = signal<string | null>(null);
  protected readonly direction = signal<'up' | 'down'>('up');
  protected readonly rolling = signal(false);

  private animation: Animation | null = null;
  private fallback: ReturnType<typeof setTimeout> | null = null;

  constructor() {
    effect(() => {
      const next = this.digit();
      untracked(() => this.change(next));
    });
    inject(DestroyRef).onDestroy(() => this.stop());
  }

  private change(next: string): void {
    const old = this.current();
    if (old === null || old === next || this.theme.reducedMotion()) {
      this.stop();
      this.current.set(next);
      return;
    }
    this.stop();
    this.direction.set(rollDirection(old, next));
    this.previous.set(old);
    this.current.set(next);
    this.rolling.set(true);
    this.fallback = setTimeout(() => this.stop(), FALLBACK_MS);
    afterNextRender(() => this.animate(), { injector: this.injector });
  }

  private animate(): void {
    if (!this.rolling()) return;
    const el = this.stack().nativeElement;
    if (typeof el.animate !== 'function') {
      this.stop();
      return;
    }
    const frames = this.direction() === 'up'
      ? [{ transform: 'translateY(0)' }, { transform: 'translateY(-50%)' }]
      : [{ transform: 'translateY(-50%)' }, { transform: 'translateY(0)' }];
    this.animation = el.animate(frames, { duration: ROLL_MS, easing: EASING });
    this.animation.onfinish = () => this.stop();
  }

  private stop(): void {
    if (this.fallback !== null) clearTimeout(this.fallback);
    this.fallback = null;
    const running = this.animation;
    this.animation = null;
    if (running) {
      running.onfinish = null;
      running.cancel();
    }
    this.rolling.set(false);
  }
}
