import { ChangeDetectionStrategy, Component, input, output } from '@angular/core';

@Component({
  selector: 'p-chip',
  changeDetection: ChangeDetectionStrategy.OnPush,
  host: { '[class.stretch]': 'stretch()' },
  template: `
    <button type="button" [class.selected]="selected()" [class.dashed]="dashed()" [disabled]="disabled()"
            [attr.title]="value()" [attr.aria-pressed]="selected()" (click)="chosen.emit(value())">
      {{ value() }}
    </button>
  `,
  styles: `
    :host { display: inline-flex; min-width: 0; flex-shrink: 0; }
    :host(.stretch) { flex: 1 1 0; }
    button {
      min-height: 30px; max-width: 100%; width: 100%; padding: 0 var(--space-sm);
      border: 1px solid var(--color-border-default); border-radius: var(--radius-full);
      background: var(--color-bg-surface); color: var(--color-text-secondary);
      font: inherit; font-size: var(--font-size-sm); font-weight: 500; cursor: pointer;
      white-space: nowrap; overflow: hidden; text-overflow: ellipsis;
      transition: border-color var(--transition-fast), background var(--transition-fast);
    }
    :host(.stretch) button { text-align: center; }
    button:hover:not(:disabled) { color: var(--color-text-primary); border-color: var(--color-border-strong); }
    button:focus-visible { outline: none; box-shadow: var(--focus-ring); }
    .dashed { border-style: dashed; background: transparent; }
    .selected {
      border-style: solid; border-color: var(--color-accent-text); color: var(--color-text-primary);
      background: color-mix(in srgb, var(--color-accent-text) 16%, transparent);
    }
    button:disabled { opacity: var(--opacity-dimmed); pointer-events: none; }
  `,
})
export class ChipComponent {
  readonly value = input.required<string>();
  readonly selected = input(false);
  readonly dashed = input(false);
  readonly stretch = input(false);
  readonly disabled = input(false);
  readonly chosen = output<string>();
}
