import { ChangeDetectionStrategy, Component, input, output } from '@angular/core';
import { IconComponent } from '../icon/icon.component';

@Component({
  selector: 'p-alert',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [IconComponent],
  host: { '[attr.role]': "kind() === 'error' ? 'alert' : 'status'", '[class]': 'kind()' },
  template: `
    <p-icon class="tone" [name]="kind() === 'error' ? 'alert' : 'info'" />
    <span class="message"><ng-content /></span>
    @if (actionLabel(); as label) {
      <button type="button" class="action" (click)="action.emit()">{{ label }}</button>
    }
  `,
  styles: `
    :host {
      --tone: var(--color-accent-text);
      --tone-text: var(--color-accent-text);
      display: flex; align-items: flex-start; gap: var(--space-xs);
      padding: var(--space-xs) var(--space-sm);
      border: 1px solid var(--tone); border-radius: var(--radius-md);
      background: color-mix(in srgb, var(--tone) 14%, var(--color-bg-popover));
      font-size: var(--font-size-sm); color: var(--color-text-primary);
    }
    :host(.error) { --tone: var(--color-status-danger); --tone-text: var(--color-text-danger); }
    .tone { color: var(--tone-text); margin-top: 2px; font-size: var(--font-size-icon); }
    /* What an alert says often names a path: its spaces are kept, two in a row stay two. */
    .message { flex: 1; min-width: 0; overflow-wrap: anywhere; white-space: pre-wrap; line-height: 1.4; }
    .action {
      flex-shrink: 0; border: 1px solid var(--tone); border-radius: var(--radius-sm); background: transparent;
      color: var(--tone-text); font: inherit; font-weight: 700; padding: 2px var(--space-xs); cursor: pointer;
    }
    .action:hover { background: color-mix(in srgb, var(--tone) 20%, transparent); }
  `,
})
export class AlertComponent {
  readonly kind = input<'error' | 'info'>('error');
  readonly actionLabel = input<string | null>(null);
  readonly action = output<void>();
}
