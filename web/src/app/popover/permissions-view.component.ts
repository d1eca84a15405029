import { ChangeDetectionStrategy, Component, effect, ElementRef, inject, Injector, untracked } from '@angular/core';
import { ButtonComponent, IconComponent, refocusIfLost } from '../../ui';
import { LanguageService } from '../i18n';
import { PermissionsIntro, PermissionStep } from '../services/permissions-intro';

interface StepView {
  step: PermissionStep;
  key: string;
  act: () => void;
}

@Component({
  selector: 'app-permissions-view',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [ButtonComponent, IconComponent],
  template: `
    <p class="intro">{{ t()('permissions.intro') }}</p>
    <ol class="steps">
      @for (s of steps; track s.step; let i = $index) {
        <li class="step" [class.done]="intro.done().has(s.step)" [attr.data-step]="s.step">
          <span class="number" aria-hidden="true">
            @if (intro.done().has(s.step)) { <p-icon name="check" /> } @else { {{ i + 1 }} }
          </span>
          <span class="text">
            <span class="title">{{ t()(s.key + '.title') }}</span>
            <span class="hint">{{ t()(s.key + '.hint') }}</span>
          </span>
          @if (intro.done().has(s.step)) {
            <span class="sr-only">{{ t()('permissions.done') }}</span>
          } @else {
            <p-button variant="secondary" size="sm" [disabled]="intro.busy() !== null" (pressed)="s.act()">
              {{ t()(s.key + '.action') }}
            </p-button>
          }
        </li>
      }
    </ol>
    <button type="button" class="skip" (click)="intro.dismiss()">{{ t()('permissions.skip') }}</button>
  `,
  styles: `
    :host { display: flex; flex-direction: column; gap: var(--space-sm); }
    .intro { margin: 0; font-size: var(--font-size-md); color: var(--color-text-secondary); line-height: 1.45; }
    .steps { list-style: none; margin: 0; padding: 0; display: flex; flex-direction: column; gap: var(--space-xs); }
    /* In a narrow window the button goes under the texts, which keep their words whole. */
    .step {
      display: flex; flex-wrap: wrap; align-items: center; gap: var(--space-sm); padding: var(--space-sm);
      border: 1px solid var(--color-border-default); border-radius: var(--radius-card); background: var(--color-bg-surface);
    }
    .number {
      display: grid; place-items: center; width: 22px; height: 22px; border-radius: 50%; flex-shrink: 0;
      background: color-mix(in srgb, var(--color-accent-text) 18%, transparent); color: var(--color-accent-text);
      font-size: var(--font-size-xs); font-weight: 700;
    }
    .done .number { background: color-mix(in srgb, var(--color-status-success) 18%, transparent); color: var(--color-text-success); }
    .text { display: flex; flex-direction: column; flex: 1 1 9em; min-width: 0; gap: 2px; }
    .step p-button { margin-left: auto; }
    .title { font-size: var(--font-size-md); font-weight: 700; }
    .hint { font-size: var(--font-size-xs); color: var(--color-text-muted); line-height: 1.4; }
    .skip {
      align-self: center; border: none; background: none; color: var(--color-text-tertiary); font: inherit;
      font-size: var(--font-size-sm); cursor: pointer; text-decoration: underline; text-underline-offset: 3px;
    }
    .skip:hover { color: var(--color-text-primary); }
  `,
})
export class PermissionsViewComponent {
  protected readonly t = inject(LanguageService).t;
  protected readonly intro = inject(PermissionsIntro);

  protected readonly steps: StepView[] = [
    { step: 'notifications', key: 'permissions.notifications', act: () => void this.intro.allowNotifications() },
    { step: 'shortcuts', key: 'permissions.shortcuts', act: () => this.intro.chooseShortcuts() },
    { step: 'login', key: 'permissions.login', act: () => void this.intro.openAtLogin() },
  ];

  constructor() {
    const host = inject<ElementRef<HTMLElement>>(ElementRef).nativeElement;
    const injector = inject(Injector);
    // A step done takes its button away. Holding the focus, the button gives it up first, while it
    // is still drawn, so that its ring goes with it (WebKit left a sliver of the ring of a focused
    // button taken away); the focus then goes to the next step's button once the step's wait is
    // over, else to "Skip". This runs before the view is drawn anew.
    effect(() => {
      const done = this.intro.done();
      untracked(() => {
        const held = document.activeElement;
        if (!(held instanceof HTMLElement) || !host.contains(held)) return;
        const step = held.closest<HTMLElement>('[data-step]')?.dataset['step'];
        if (!step || !done.has(step as PermissionStep)) return;
        held.blur();
        refocusIfLost(injector, () => host.querySelector('.step:not(.done) p-button button') ?? host.querySelector('.skip'));
      });
    });
  }
}
