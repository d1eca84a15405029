import { ChangeDetectionStrategy, Component, input, output } from '@angular/core';

@Component({
  selector: 'p-recent-pill',
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <button type="button" [attr.title]="id() + ' ' + name()" (click)="chosen.emit()">
      <span class="id">{{ id() }}</span>
      @if (name()) { <span class="name">{{ name() }}</span> }
    </button>
  `,
  styles: `
    :host { display: inline-flex; min-width: 0; max-width: 100%; }
    button {
      display: inline-flex; align-items: baseline; gap: 6px; min-width: 0; max-width: 100%; height: 24px;
      padding: 0 var(--space-xs); border: 1px solid var(--color-border-default); border-radius: var(--radius-full);
      background: var(--color-bg-surface); color: var(--color-text-primary); font: inherit; font-size: var(--font-size-xs);
      cursor: pointer; align-items: center;
    }
    button:hover { border-color: var(--color-accent-text); }
    button:focus-visible { outline: none; box-shadow: var(--focus-ring); }
    .id { font-family: var(--font-mono); font-weight: 500; flex-shrink: 0; }
    .name { color: var(--color-text-muted); white-space: nowrap; overflow: hidden; text-overflow: ellipsis; min-width: 0; }
  `,
})
export class RecentPillComponent {
  readonly id = input.required<string>();
  readonly name = input.required<string>();
  readonly chosen = output<void>();
}
