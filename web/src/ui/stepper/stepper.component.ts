import { afterRenderEffect, ChangeDetectionStrategy, Component, computed, ElementRef, inject, input, output } from '@angular/core';
import { focusLost, focusControl } from '../focus';
import { Option } from '../options';
import { RollComponent } from '../roll/roll.component';

@Component({
  selector: 'p-stepper',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [RollComponent],
  template: `
    <div class="group" role="group" [attr.aria-label]="label()" [attr.aria-labelledby]="labelledby()" (keydown)="key($event)"
         (focusin)="holder = $event.target" (focusout)="left($event)">
      <span class="value" aria-live="polite"><p-roll [text]="shown()" /></span>
      <button type="button" [attr.title]="lessLabel()" [attr.aria-label]="lessLabel()" [disabled]="lessDisabled()"
              (click)="step(-1)">−</button>
      <button type="button" [attr.title]="moreLabel()" [attr.aria-label]="moreLabel()" [disabled]="moreDisabled()"
              (click)="step(1)">+</button>
    </div>
  `,
  styles: `
    :host { display: inline-flex; }
    .group { display: inline-flex; align-items: center; gap: var(--space-2xs); }
    .value { min-width: 64px; text-align: right; font-family: var(--font-mono); font-size: var(--font-size-md); padding-right: var(--space-2xs); }
    button {
      width: 26px; height: 26px; border: 1px solid var(--color-border-default); border-radius: var(--radius-sm);
      background: var(--color-bg-surface); color: var(--color-text-primary); font: inherit; font-size: 15px; cursor: pointer;
    }
    button:focus-visible { outline: none; box-shadow: var(--focus-ring); }
    button:disabled { opacity: var(--opacity-disabled); cursor: default; }
  `,
})
export class StepperComponent<T = unknown> {
  readonly options = input.required<Option<T>[]>();
  readonly value = input<T | null>(null);
  readonly disabled = input(false);
  readonly label = input<string | null>(null);
  readonly labelledby = input<string | null>(null);
  readonly lessLabel = input('Diminuer');
  readonly moreLabel = input('Augmenter');
  readonly chosen = output<T>();

  private readonly host = inject<ElementRef<HTMLElement>>(ElementRef);
  /** The button that holds the focus, kept while the focus falls from it to the page. */
  protected holder: EventTarget | null = null;

  constructor() {
    // The button that reaches its end is disabled under the focus: the other one, which steps
    // back, takes it, so that the next key still works.
    afterRenderEffect(() => {
      const less = this.lessDisabled();
      const more = this.moreDisabled();
      const [lessButton, moreButton] = this.host.nativeElement.querySelectorAll('button');
      if (this.holder !== document.activeElement && !focusLost()) return;
      if (less && this.holder === lessButton && !more) focusControl(moreButton);
      else if (more && this.holder === moreButton && !less) focusControl(lessButton);
    });
  }

  protected left(e: FocusEvent): void {
    // Only a move to another control lets go: the page taking the focus does not.
    if (e.relatedTarget !== null) this.holder = null;
  }

  private readonly index = computed(() => this.options().findIndex((o) => o.value === this.value()));

  protected readonly shown = computed(() => {
    const i = this.index();
    if (i >= 0) return this.options()[i].label;
    const v = this.value();
    return v === null || v === undefined ? '' : String(v);
  });
  protected readonly lessDisabled = computed(() => this.disabled() || this.index() <= 0);
  protected readonly moreDisabled = computed(() => this.disabled() || this.index() >= this.options().length - 1);

  protected step(delta: 1 | -1): void {
    if (this.disabled()) return;
    const i = this.index();
    if (delta < 0 && i <= 0) return;
    const next = i + delta;
    if (next >= this.options().length) return;
    this.chosen.emit(this.options()[next].value);
  }

  protected key(e: KeyboardEvent): void {
    const forward = e.key === 'ArrowUp' || e.key === 'ArrowRight';
    const back = e.key === 'ArrowDown' || e.key === 'ArrowLeft';
    if (!forward && !back) return;
    e.preventDefault();
    this.step(forward ? 1 : -1);
  }
}
