import { ChangeDetectionStrategy, Component, input } from '@angular/core';
import { IconComponent } from '../icon/icon.component';

@Component({
  selector: 'p-badge',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [IconComponent],
  host: { '[class]': "tone() + ' ' + size()" },
  template: `
    @if (icon(); as name) { <p-icon [name]="name" /> }
    <span class="text">{{ text() }}</span>
  `,
  styles: `
    :host {
      --tone: var(--color-border-default);
      display: inline-flex; align-items: center; gap: var(--space-2xs); max-width: 100%;
      border: 1px solid var(--tone); border-radius: var(--radius-badge);
      padding: 2px 6px; white-space: nowrap; color: var(--tone-text, var(--tone));
      background: color-mix(in srgb, var(--tone) 14%, transparent);
    }
    :host(.neutral) { color: var(--color-text-secondary); background: var(--color-bg-surface); }
    :host(.success) { --tone: var(--color-status-success); --tone-text: var(--color-text-success); }
    :host(.accent) { --tone: var(--color-accent-text); }
    :host(.warning) { --tone: var(--color-status-warning); }
    :host(.sm) { text-transform: uppercase; font-size: var(--font-size-2xs); font-weight: 700; letter-spacing: 0.08em; }
    :host(.lg) { min-height: 40px; font-size: var(--font-size-md); padding: 0 var(--space-sm); border-radius: var(--radius-control); }
    .text { overflow: hidden; text-overflow: ellipsis; min-width: 0; }
  `,
})
export class BadgeComponent {
  readonly text = input.required<string>();
  readonly tone = input<'neutral' | 'success' | 'accent' | 'warning'>('neutral');
  readonly size = input<'sm' | 'lg'>('sm');
  readonly icon = input<string | null>(null);
}
