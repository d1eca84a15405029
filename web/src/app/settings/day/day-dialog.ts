import { computed, Directive, inject, output } from '@angular/core';
import { errorText, LanguageService } from '../../i18n';
import { DayStore } from '../stores';

/**
 * What the Day tab's dialogs share: the day store's error shown inside the dialog, and leaving
 * by Cancel, the backdrop or Escape, which also forgets that error.
 */
@Directive()
export abstract class DayDialog {
  protected readonly lang = inject(LanguageService);
  protected readonly t = this.lang.t;
  protected readonly day = inject(DayStore);

  readonly closed = output<void>();

  protected readonly storeError = computed(() => {
    const error = this.day.error();
    return error ? errorText(error, this.t()) : null;
  });

  constructor() {
    // An error left over from the tab is not this dialog's.
    this.day.dismissError();
  }

  protected cancel(): void {
    this.day.dismissError();
    this.closed.emit();
  }

  /** Escape closes the dialog only, not the settings window behind it. */
  protected escape(e: Event): void {
    e.preventDefault();
    e.stopPropagation();
    this.cancel();
  }
}
