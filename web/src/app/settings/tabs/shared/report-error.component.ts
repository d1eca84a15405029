import { ChangeDetectionStrategy, Component, DestroyRef, inject, input } from '@angular/core';
import { AlertComponent } from '../../../../ui';
import { isStaleCode } from '../../../bridge/bridge-error';
import { errorText, LanguageService } from '../../../i18n';
import type { ReportStore } from '../../stores/report-store';

/**
 * A report's failure: retried while no report is shown yet, or while the database was busy (what
 * failed is asked again), else dismissed.
 */
@Component({
  selector: 'app-report-error',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [AlertComponent],
  template: `
    @if (store().error(); as error) {
      @let retried = !store().loaded() || isStaleCode(error.code);
      <p-alert [actionLabel]="t()(retried ? 'error.retry' : 'settings.dismiss')" (action)="retried ? store().retry() : store().dismissError()">{{ errorText(error, t()) }}</p-alert>
    }
  `,
  styles: [':host { display: contents; }'],
})
export class ReportErrorComponent {
  protected readonly t = inject(LanguageService).t;
  protected readonly errorText = errorText;
  protected readonly isStaleCode = isStaleCode;

  readonly store = input.required<ReportStore<unknown>>();

  constructor() {
    // A failure told over a shown report (a copy, an export, a reload) goes with the tab; one with
    // nothing shown yet stays, so that the tab shown again offers its retry instead of loading.
    inject(DestroyRef).onDestroy(() => {
      if (this.store().loaded()) this.store().dismissError();
    });
  }
}
