import { ChangeDetectionStrategy, Component, input } from '@angular/core';
import { BadgeComponent, IconComponent } from '../../../../ui';

/** One assistant integration: what it is, its state, its actions, then any alert about it. */
@Component({
  selector: 'app-integration-card',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [BadgeComponent, IconComponent],
  host: { role: 'group', '[attr.aria-labelledby]': 'cardId()', '[class.off]': 'off()' },
  template: `
    <div class="top">
      <span class="tile"><p-icon [name]="icon()" /></span>
      <span class="text">
        <span class="title" [id]="cardId()">{{ title() }}</span>
        <span class="detail">{{ detail() }}</span>
      </span>
      @if (status(); as text) { <p-badge [text]="text" [tone]="tone()" /> }
    </div>
    <div class="actions"><ng-content select="[actions]" /></div>
    <ng-content />
  `,
  styles: `
    :host {
      display: flex; flex-direction: column; gap: var(--space-xs); padding: var(--space-sm);
      border: 1px solid var(--color-border-subtle); border-radius: var(--radius-card); background: var(--color-bg-surface);
    }
    :host(.off) .top { opacity: .5; }
    .top { display: flex; align-items: flex-start; gap: var(--space-sm); }
    .tile { width: 32px; height: 32px; border-radius: var(--radius-md); background: var(--color-bg-raised); display: grid; place-items: center; flex-shrink: 0; }
    .text { flex: 1; min-width: 0; display: flex; flex-direction: column; gap: 2px; }
    .title { font-weight: 600; font-size: var(--font-size-md); }
    .detail { font-size: var(--font-size-xs); color: var(--color-text-muted); line-height: 1.4; }
    .actions { display: flex; gap: var(--space-2xs); }
  `,
})
export class IntegrationCardComponent {
  readonly cardId = input.required<string>();
  readonly icon = input.required<string>();
  readonly title = input.required<string>();
  readonly detail = input.required<string>();
  readonly status = input<string | null>(null);
  readonly tone = input<'neutral' | 'success' | 'accent' | 'warning'>('neutral');
  readonly off = input(false);
}
