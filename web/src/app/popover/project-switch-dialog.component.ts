import { ChangeDetectionStrategy, Component, inject, input, output } from '@angular/core';
import { ButtonComponent, KeepFocusDirective } from '../../ui';
import { LanguageService } from '../i18n';
import { focusCancelOnOpen } from './dialog-focus';

@Component({
  selector: 'app-project-switch-dialog',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [ButtonComponent, KeepFocusDirective],
  template: `
    <section class="dialog" role="alertdialog" aria-modal="true" pKeepFocus aria-labelledby="switch-title" aria-describedby="switch-body">
      <h2 id="switch-title">{{ t()('projectSwitch.title') }}</h2>
      <p id="switch-body">{{ lang.fill(t()('projectSwitch.body'), { lot: summary(), project: project() }) }}</p>
      <div class="actions">
        <p-button variant="primary" (pressed)="confirmed.emit()">{{ t()('projectSwitch.confirm') }}</p-button>
        <p-button variant="ghost" class="cancel" (pressed)="cancelled.emit()">{{ t()('projectSwitch.cancel') }}</p-button>
      </div>
    </section>
  `,
  styleUrl: './dialog.css',
})
export class ProjectSwitchDialogComponent {
  protected readonly lang = inject(LanguageService);
  protected readonly t = this.lang.t;

  readonly summary = input.required<string>();
  readonly project = input.required<string>();
  readonly confirmed = output<void>();
  readonly cancelled = output<void>();

  constructor() {
    focusCancelOnOpen();
  }
}
