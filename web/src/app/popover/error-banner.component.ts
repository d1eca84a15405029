import { ChangeDetectionStrategy, Component, inject, input, output } from '@angular/core';
import { AlertComponent } from '../../ui';
import { LanguageService } from '../i18n';

@Component({
  selector: 'app-error-banner',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [AlertComponent],
  template: `
    <p-alert kind="error" [actionLabel]="retryable() ? t()('error.retry') : null" (action)="retry.emit()">{{ message() }}</p-alert>
  `,
})
export class ErrorBannerComponent {
  protected readonly t = inject(LanguageService).t;
  readonly message = input.required<string>();
  readonly retryable = input(false);
  readonly retry = output<void>();
}
