import { ChangeDetectionStrategy, Component, computed, input, output, signal } from '@angular/core';
import { IconComponent } from '../icon/icon.component';

export type ButtonVariant = 'primary' | 'secondary' | 'ghost' | 'quiet' | 'danger';

const LARGE_ICONS = new Set(['settings', 'calendar', 'swap']);

@Component({
  selector: 'p-button',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [IconComponent],
  host: { '[class.disabled]': 'disabled()', '(mousedown)': 'hold($event)' },
  template: `
    <button type="button" [class]="classes()" [disabled]="disabled() && !focused()" [attr.aria-disabled]="disabled() ? 'true' : null"
            [attr.aria-label]="ariaLabel()" (focus)="focused.set(true)" (blur)="focused.set(false)" (click)="press($event)">
      <span class="face">
        @if (icon(); as name) { <p-icon [name]="name" [style.font-size.px]="iconSize()" /> }
        <span class="label"><ng-content /></span>
      </span>
      @if (kbd(); as hint) { <kbd aria-hidden="true">{{ hint }}</kbd> }
    </button>
  `,
  styles: `
    :host { display: inline-flex; min-width: 0; }
    /*
     * A disabled button refuses the pointer, but its box still takes the press: one let through
     * would land on what lies behind, and a double click there selects the words beside it.
     */
    :host(.disabled) button { pointer-events: none; }
    button {
      display: inline-flex; align-items: center; justify-content: center; gap: var(--space-xs);
      width: 100%; min-height: 40px; padding: 0 var(--button-padding, var(--space-md)); min-width: 0;
      border: 1px solid transparent; border-radius: var(--radius-control);
      font: inherit; font-size: var(--font-size-md); font-weight: 700; cursor: pointer;
      transition: background var(--transition-fast), color var(--transition-fast), box-shadow var(--transition-fast);
      white-space: nowrap;
      /* A label is never cut: when it and its key hint do not fit side by side, the hint goes under it. */
      flex-wrap: wrap; row-gap: 0;
    }
    button:focus-visible { outline: none; box-shadow: var(--focus-ring); }
    button:disabled, button[aria-disabled="true"] { opacity: var(--opacity-disabled); cursor: default; }
    /*
     * A filled button's fill is the ring's own colour, or close to it: the ring stands off it, with
     * a gap of whatever lies around the button between them.
     */
    .primary:focus-visible, .danger:focus-visible { box-shadow: var(--glow-button); outline: 2px solid var(--color-focus-ring); outline-offset: 2px; }
    /*
     * The icon and the label stay together; only the key hint may go to a line of its own. A label
     * is never cut: with no room left even alone, it wraps between its words. Its narrowest is its
     * longest word, so that a row of buttons makes room for it; a word breaks only where a window
     * leaves no room for it at all.
     */
    .face { display: inline-flex; align-items: center; gap: inherit; min-width: 0; }
    .label { min-width: 0; white-space: normal; overflow-wrap: break-word; text-align: center; }
    .label:empty { display: none; }
    button.compact { min-height: 32px; padding: 0 var(--space-sm); }
    button.sm { min-height: 22px; padding: 0 var(--space-xs); font-size: var(--font-size-xs); gap: var(--space-2xs); border-radius: var(--radius-sm); }
    button:has(.label:empty) { padding: 0; width: 40px; min-width: 40px; height: 40px; }
    button.compact:has(.label:empty) { width: 32px; min-width: 32px; height: 32px; }
    button.sm:has(.label:empty) { width: 22px; min-width: 22px; height: 22px; }

    .primary { background: var(--color-accent-fill); color: var(--color-text-on-accent); box-shadow: var(--glow-button); border-radius: var(--radius-cta); }
    .primary:hover:not(:disabled) { background: var(--color-accent-fill-hover); box-shadow: var(--glow-button-hover); }
    .primary:active:not(:disabled) { background: color-mix(in srgb, var(--color-accent-fill) 88%, #000); box-shadow: var(--glow-button-active); }
    .danger { background: var(--color-status-danger-fill); color: #fff; box-shadow: var(--glow-button); border-radius: var(--radius-cta); }
    .danger:hover:not(:disabled) { background: color-mix(in srgb, var(--color-status-danger-fill) 85%, #000); }
    .danger:active:not(:disabled) { background: color-mix(in srgb, var(--color-status-danger-fill) 72%, #000); }
    .secondary { background: var(--color-bg-surface); border-color: var(--color-border-default); color: var(--color-text-primary); }
    .secondary:hover:not(:disabled) { background: var(--color-bg-raised); }
    .ghost { background: transparent; border-color: var(--color-border-default); color: var(--color-text-emphasis); }
    .ghost:hover:not(:disabled) { background: var(--color-bg-surface); }
    .quiet { background: transparent; color: var(--color-text-tertiary); }
    .quiet:hover:not(:disabled) { color: var(--color-text-primary); }

    kbd {
      font-family: var(--font-mono); font-size: var(--font-size-2xs); font-weight: 500;
      padding: 1px 4px; border-radius: var(--radius-xs); background: var(--color-bg-raised); color: inherit;
    }
    .primary kbd, .danger kbd { background: var(--surface-kbd-on-accent); }
  `,
})
export class ButtonComponent {
  readonly variant = input<ButtonVariant>('primary');
  readonly disabled = input(false);
  readonly compact = input(false);
  readonly size = input<'md' | 'sm'>('md');
  readonly kbd = input<string | null>(null);
  readonly icon = input<string | null>(null);
  readonly ariaLabel = input<string | null>(null);
  readonly pressed = output<MouseEvent>();

  /**
   * Whether the button holds the focus. A focused button that becomes disabled (while its action
   * runs, most often) stays focusable, only marked disabled: the engine would otherwise drop the
   * focus on the page, and the next key would be lost.
   */
  protected readonly focused = signal(false);

  protected press(e: MouseEvent): void {
    if (!this.disabled()) this.pressed.emit(e);
  }

  /** A press on a disabled button starts no selection and moves no focus. */
  protected hold(e: MouseEvent): void {
    if (this.disabled()) e.preventDefault();
  }

  protected readonly classes = computed(
    () => `${this.variant()}${this.compact() ? ' compact' : ''}${this.size() === 'sm' ? ' sm' : ''}`,
  );

  protected readonly iconSize = computed(() => {
    const name = this.icon();
    if (this.size() === 'sm') return 11;
    if (name === 'stop') return 11;
    if (name === 'pause') return 12;
    return name && LARGE_ICONS.has(name) ? 16 : 13;
  });
}
