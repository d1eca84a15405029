import { ChangeDetectionStrategy, Component, input } from '@angular/core';

@Component({
  selector: 'p-section-title',
  changeDetection: ChangeDetectionStrategy.OnPush,
  host: { '[class]': 'variant()' },
  template: `
    <h2 class="heading">
      @if (variant() === 'step' && step() !== null) { <span class="step" aria-hidden="true">{{ step() }}</span> }
      <span class="title">{{ title() }}</span>
    </h2>
    <span class="rule" aria-hidden="true"></span>
    @if (hint(); as text) { <span class="hint">{{ text }}</span> }
  `,
  styles: `
    :host { display: flex; align-items: center; gap: var(--space-xs); min-width: 0; }
    /* The title stays whole; a long hint wraps instead of pushing it out. */
    .heading { display: flex; align-items: center; gap: var(--space-xs); margin: 0; font: inherit; min-width: 0; flex-shrink: 0; max-width: 100%; }
    .title { white-space: nowrap; overflow: hidden; text-overflow: ellipsis; }
    .rule { flex: 1; height: 1px; background: var(--color-border-subtle); min-width: 12px; }
    .hint { font-size: var(--font-size-xs); color: var(--color-text-muted); flex: 0 1 auto; min-width: 0; }
    :host(.label) .heading {
      font-family: var(--font-mono); font-size: var(--font-size-2xs); text-transform: uppercase;
      letter-spacing: 0.17em; color: var(--color-text-muted); font-weight: 500;
    }
    :host(.step) .heading { font-size: var(--font-size-lg); font-weight: 700; }
    .step {
      display: grid; place-items: center; width: 20px; height: 20px; border-radius: var(--radius-full); flex-shrink: 0;
      background: color-mix(in srgb, var(--color-accent-text) 18%, transparent); color: var(--color-accent-text);
      font-size: var(--font-size-xs); font-weight: 700;
    }
  `,
})
export class SectionTitleComponent {
  readonly variant = input<'label' | 'step'>('label');
  readonly step = input<number | string | null>(null);
  readonly title = input.required<string>();
  readonly hint = input<string | null>(null);
}
