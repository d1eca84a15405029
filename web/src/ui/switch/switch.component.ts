import { ChangeDetectionStrategy, Component, input, output } from '@angular/core';

/** Shows checked as its owner sets it; a press only reports the wish. */
@Component({
  selector: 'p-switch',
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <button type="button" role="switch" [attr.aria-checked]="checked()" [disabled]="disabled()"
            [attr.aria-labelledby]="labelledby()" [attr.aria-describedby]="describedby()"
            [class.on]="checked()" (click)="toggled.emit(!checked())">
      <span class="knob"></span>
    </button>
  `,
  styles: `
    :host { display: inline-flex; }
    button {
      position: relative; width: 34px; height: 20px; padding: 0; border: 1px solid var(--color-border-default);
      border-radius: var(--radius-full); background: var(--color-bg-raised); cursor: pointer;
      transition: background var(--transition-fast);
    }
    button:focus-visible { outline: none; box-shadow: var(--focus-ring); }
    button:disabled { opacity: var(--opacity-disabled); cursor: default; }
    .on { background: var(--color-accent-fill); border-color: transparent; box-shadow: var(--glow-button); }
    /* On, the fill is near the ring's colour: the ring stands off it by a gap. */
    .on:focus-visible { box-shadow: var(--glow-button); outline: 2px solid var(--color-focus-ring); outline-offset: 2px; }
    .knob {
      position: absolute; top: 2px; left: 2px; width: 14px; height: 14px; border-radius: 50%;
      background: #fff; transition: transform var(--transition-fast);
    }
    .on .knob { transform: translateX(14px); }
  `,
})
export class SwitchComponent {
  readonly checked = input(false);
  readonly disabled = input(false);
  readonly labelledby = input<string | null>(null);
  readonly describedby = input<string | null>(null);
  readonly toggled = output<boolean>();
}
