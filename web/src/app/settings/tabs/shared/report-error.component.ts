import { ChangeDetectionStrategy, Component, DestroyRef, inject, input } from '@angular/core';
import { AlertComponent } from '../../../../ui';
import { errorText, LanguageService } from '../../../i18n';
import type { ReportStore } from '../../stores/report-store';

/** A report's failure: retried while no report is shown yet, dismissed once one is. */
@Component({
  selector: 'app-report-error',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [AlertComponent],
  template: `
    @if (store().error(); as error) {
      <p-alert [actionLabel]="t()(store().loaded() ? 'settings.dismiss' : 'error.retry')" (action)="store().loaded() ? store().dismissError() : store().load()">{{ errorText(error, t()) }}</p-alert>
    }
  `,
  styles: [':host { display: contents; }'],
})
export class ReportErrorComponent {
  protected readonly t = inject(LanguageService).t;
  protected readonly errorText = errorText;

  readonly store = input.required<ReportStore<unknown>>();

  constructor() {
    // A failure told over a shown report (a copy, an export, a reload) goes with the tab; one with
    // nothing shown yet stays, so that the tab shown again offers its retry instead of loading.
    inject(DestroyRef).onDestroy(() => {
      if (this.store().loaded()) this.store().dismissError();
    });
  }
}
