import {
  afterRenderEffect, ChangeDetectionStrategy, Component, computed, ElementRef, input, model, output, viewChild,
} from '@angular/core';
import { focusControl } from '../focus';

let nextFieldNumber = 0;

@Component({
  selector: 'p-field',
  changeDetection: ChangeDetectionStrategy.OnPush,
  host: { '[class.disabled]': 'disabled()' },
  template: `
    <label class="label" [attr.for]="id">{{ label() }}</label>
    <div class="box focus-ring" [class.is-invalid]="!!error()">
      @if (rows() > 0) {
        <textarea #control [id]="id" [rows]="rows()" [attr.placeholder]="placeholder() || null"
                  [attr.maxlength]="maxlength()" [disabled]="disabled()" [class.mono]="mono()" [attr.spellcheck]="mono() ? 'false' : 'true'"
                  [attr.aria-invalid]="error() ? 'true' : null" [attr.aria-describedby]="describedBy()"
                  (input)="value.set($any($event.target).value)" (keydown.control.enter)="enter($any($event))"></textarea>
      } @else {
        <input #control [id]="id" [type]="type()" [attr.placeholder]="placeholder() || null"
               [attr.maxlength]="maxlength()" [disabled]="disabled()" [class.mono]="mono()"
               autocomplete="off" spellcheck="false"
               [attr.aria-invalid]="error() ? 'true' : null" [attr.aria-describedby]="describedBy()"
               (input)="value.set($any($event.target).value)" (keydown.enter)="enter($any($event))" />
      }
    </div>
    @if (error(); as message) {
      <div class="line error" [id]="id + '-error'">{{ message }}</div>
    } @else if (hint(); as text) {
      <div class="line hint" [id]="id + '-hint'">{{ text }}</div>
    }
  `,
  styles: `
    :host { display: flex; flex-direction: column; gap: var(--space-2xs); min-width: 0; }
    :host(.disabled) { opacity: 0.5; }
    .label { font-size: var(--font-size-xs); font-weight: 500; color: var(--color-text-secondary); }
    .box {
      display: flex; border: 1px solid var(--color-border-default); border-radius: var(--radius-control);
      background: var(--color-bg-sunken); transition: border-color var(--transition-fast), box-shadow var(--transition-fast);
    }
    .box.is-invalid { border-color: var(--color-status-danger); }
    input, textarea {
      flex: 1; min-width: 0; border: none; outline: none; background: transparent; color: var(--color-text-primary);
      font: inherit; font-size: var(--font-size-md); padding: var(--space-xs) 10px;
    }
    input { height: 34px; }
    textarea { resize: none; line-height: 1.4; }
    input::placeholder, textarea::placeholder { color: var(--color-text-muted); }
    .mono { font-family: var(--font-mono); }
    .line { font-size: var(--font-size-xs); line-height: 1.35; }
    .error { color: var(--color-text-danger); }
    .hint { color: var(--color-text-muted); }
  `,
})
export class FieldComponent {
  readonly label = input.required<string>();
  readonly placeholder = input('');
  readonly mono = input(false);
  readonly rows = input(0);
  readonly type = input('text');
  readonly maxlength = input<number | null>(null);
  readonly error = input<string | null>(null);
  readonly hint = input<string | null>(null);
  readonly disabled = input(false);
  readonly value = model('');
  readonly submitted = output<void>();

  protected readonly id = `p-field-${nextFieldNumber++}`;
  private readonly control = viewChild<ElementRef<HTMLInputElement | HTMLTextAreaElement>>('control');

  protected readonly describedBy = computed(() =>
    this.error() ? `${this.id}-error` : this.hint() ? `${this.id}-hint` : null,
  );

  constructor() {
    // A value replaced from outside while the user holds the whole text selected (a field entered
    // with Tab, whose shown minute the clock then moves on) stays selected, so that what they type
    // next replaces it instead of landing after it. A binding would drop the selection.
    afterRenderEffect({
      write: () => {
        const control = this.control()?.nativeElement;
        const value = this.value();
        if (!control || control.value === value) return;
        const whole = control === document.activeElement && control.value !== ''
          && control.selectionStart === 0 && control.selectionEnd === control.value.length;
        control.value = value;
        if (whole) control.select();
      },
    });
  }

  focus(): void {
    focusControl(this.control()?.nativeElement);
  }

  protected enter(e: KeyboardEvent): void {
    if (e.isComposing) return;
    this.submitted.emit();
  }
}
