import { ChangeDetectionStrategy, Component, inject, input, output } from '@angular/core';
import { ButtonComponent, KeepFocusDirective } from '../../ui';
import { LanguageService } from '../i18n';
import { focusCancelOnOpen } from './dialog-focus';

@Component({
  selector: 'app-quit-dialog',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [ButtonComponent, KeepFocusDirective],
  template: `
    <section class="dialog" role="alertdialog" aria-modal="true" pKeepFocus aria-labelledby="quit-title" aria-describedby="quit-body">
      <h2 id="quit-title">{{ t()('quit.title') }}</h2>
      <p id="quit-body">{{ lang.fill(t()('quit.body'), { lot: summary() }) }}</p>
      <div class="actions">
        <p-button variant="danger" icon="stop" (pressed)="stopAndQuit.emit()">{{ t()('quit.stop') }}</p-button>
        <p-button variant="ghost" (pressed)="keepAndQuit.emit()">{{ t()('quit.keep') }}</p-button>
        <p-button variant="ghost" class="cancel" (pressed)="cancelled.emit()">{{ t()('quit.cancel') }}</p-button>
      </div>
    </section>
  `,
  styleUrl: './dialog.css',
})
export class QuitDialogComponent {
  protected readonly lang = inject(LanguageService);
  protected readonly t = this.lang.t;

  readonly summary = input.required<string>();
  readonly stopAndQuit = output<void>();
  readonly keepAndQuit = output<void>();
  readonly cancelled = output<void>();

  constructor() {
    focusCancelOnOpen();
  }
}
