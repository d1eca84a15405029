import { ChangeDetectionStrategy, Component, computed, effect, ElementRef, inject, Injector, signal, untracked } from '@angular/core';
import { AlertComponent, ButtonComponent, IconComponent, refocusIfLost } from '../../ui';
import { errorText, LanguageService } from '../i18n';
import { PermissionsIntro, PermissionStep } from '../services/permissions-intro';
import { IntoViewDirective } from '../settings/tabs/shared/into-view.directive';

interface StepView {
  step: PermissionStep;
  key: string;
  act: () => void;
}

@Component({
  selector: 'app-permissions-view',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [AlertComponent, ButtonComponent, IconComponent, IntoViewDirective],
  template: `
    <p class="intro">{{ t()('permissions.intro') }}</p>
    <ol class="steps">
      @for (s of steps; track s.step; let i = $index) {
        <li class="step" [class.done]="shown().has(s.step)" [attr.data-step]="s.step">
          <span class="number" aria-hidden="true">
            @if (shown().has(s.step)) { <p-icon name="check" /> } @else { {{ i + 1 }} }
          </span>
          <span class="text">
            <span class="title">{{ t()(s.key + '.title') }}</span>
            <span class="hint">{{ t()(s.key + '.hint') }}</span>
          </span>
          @if (shown().has(s.step)) {
            <span class="sr-only">{{ t()('permissions.done') }}</span>
          } @else {
            <p-button variant="secondary" size="sm" [disabled]="intro.busy() !== null" (pressed)="s.act()">
              {{ t()(s.key + '.action') }}
            </p-button>
            @if (intro.refusal()?.step === s.step) {
              <p-alert class="refusal" pIntoView>{{ refusalText() }}</p-alert>
            }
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
    .refusal { flex: 1 1 100%; }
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
  /** Why the step last pressed was refused, as the General tab tells it. */
  protected readonly refusalText = computed(() => {
    const refusal = this.intro.refusal();
    return refusal ? errorText(refusal.error, this.t()) : '';
  });

  protected readonly steps: StepView[] = [
    { step: 'notifications', key: 'permissions.notifications', act: () => void this.intro.allowNotifications() },
    { step: 'shortcuts', key: 'permissions.shortcuts', act: () => this.intro.chooseShortcuts() },
    { step: 'login', key: 'permissions.login', act: () => void this.intro.openAtLogin() },
  ];

  /** The steps drawn as done: a step done by its focused button waits for a frame drawn without its ring. */
  protected readonly shown = signal<ReadonlySet<PermissionStep>>(new Set());

  constructor() {
    const host = inject<ElementRef<HTMLElement>>(ElementRef).nativeElement;
    const injector = inject(Injector);
    // A step done takes its button away. WebKit leaves a sliver of the focus ring of a button taken
    // away in the frame it loses the focus (at a text scale of 1.5 it never draws that area again),
    // so a focused button gives up the focus first and goes only once a frame has been drawn
    // without its ring; the focus then goes to the next step's button once the step's wait is
    // over, else to "Skip".
    effect(() => {
      const done = this.intro.done();
      untracked(() => {
        const held = document.activeElement;
        const step = held instanceof HTMLElement && host.contains(held) ? held.closest<HTMLElement>('[data-step]')?.dataset['step'] : undefined;
        if (!step || !done.has(step as PermissionStep) || this.shown().has(step as PermissionStep)) {
          this.shown.set(done);
          return;
        }
        (held as HTMLElement).blur();
        afterDrawn(() => {
          this.shown.set(this.intro.done());
          refocusIfLost(injector, () => host.querySelector('.step:not(.done) p-button button') ?? host.querySelector('.skip'));
        });
      });
    });
  }
}

/** Runs `then` once the page has drawn a frame, or after a short while where no frame comes (a hidden page). */
function afterDrawn(then: () => void): void {
  let ran = false;
  const once = () => {
    if (ran) return;
    ran = true;
    then();
  };
  if (typeof requestAnimationFrame === 'function') requestAnimationFrame(() => requestAnimationFrame(once));
  setTimeout(once, 120);
}
