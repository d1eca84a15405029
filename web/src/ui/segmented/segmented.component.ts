import { ChangeDetectionStrategy, Component, computed, ElementRef, input, output, viewChildren } from '@angular/core';
import { Option } from '../options';
import { hasCommandModifier, rovingIndex } from '../roving';
import { focusControl } from '../focus';

@Component({
  selector: 'p-segmented',
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <div class="group" role="radiogroup" [attr.aria-label]="label()" [attr.aria-labelledby]="labelledby()"
         (keydown)="key($event)">
      @for (option of options(); track $index; let i = $index) {
        <button #segment type="button" role="radio" [attr.aria-checked]="i === checked()"
                [tabIndex]="i === focusable() ? 0 : -1" [disabled]="disabled()" [class.checked]="i === checked()"
                (click)="choose(i)">{{ option.label }}</button>
      }
    </div>
  `,
  styles: `
    :host { display: inline-flex; min-width: 0; }
    .group {
      display: inline-flex; gap: 2px; padding: 2px; border: 1px solid var(--color-border-default);
      border-radius: var(--radius-control); background: var(--color-bg-sunken); min-width: 0;
      flex-wrap: wrap;
    }
    button {
      height: 26px; padding: 0 10px; border: none; border-radius: var(--radius-sm); background: transparent;
      color: var(--color-text-secondary); font-family: var(--font-mono); font-size: var(--font-size-sm); cursor: pointer;
      white-space: nowrap; flex-shrink: 0;
    }
    button:focus-visible { outline: none; box-shadow: var(--focus-ring); }
    button.checked { background: var(--color-control-selected-bg); color: var(--color-control-selected-text); font-weight: 700; }
    /* The checked fill may be as light as the ring: the ring stands off it by a gap. */
    button.checked:focus-visible { box-shadow: none; outline: 2px solid var(--color-focus-ring); outline-offset: 2px; }
    button:disabled { opacity: var(--opacity-disabled); cursor: default; }
    :host(.fill) { display: flex; }
    :host(.fill) .group { flex: 1; }
    :host(.fill) button { flex: 1 0 auto; font-family: var(--font-sans); }
  `,
})
export class SegmentedComponent<T = unknown> {
  readonly options = input.required<Option<T>[]>();
  readonly value = input<T | null>(null);
  readonly disabled = input(false);
  readonly label = input<string | null>(null);
  readonly labelledby = input<string | null>(null);
  readonly chosen = output<T>();

  private readonly segments = viewChildren<ElementRef<HTMLButtonElement>>('segment');

  protected readonly checked = computed(() => this.options().findIndex((o) => o.value === this.value()));
  protected readonly focusable = computed(() => Math.max(0, this.checked()));

  protected choose(index: number): void {
    if (this.disabled()) return;
    this.chosen.emit(this.options()[index].value);
  }

  protected key(e: KeyboardEvent): void {
    if (this.disabled() || hasCommandModifier(e)) return;
    const buttons = this.segments().map((s) => s.nativeElement);
    const focused = buttons.indexOf(document.activeElement as HTMLButtonElement);
    const from = focused >= 0 ? focused : this.focusable();
    const next = rovingIndex(e.key, from, buttons.length);
    if (next === null) return;
    e.preventDefault();
    this.choose(next);
    focusControl(buttons[next]);
  }
}
