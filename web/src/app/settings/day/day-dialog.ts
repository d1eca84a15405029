import { computed, DestroyRef, Directive, inject, output } from '@angular/core';
import { openerControl, focusControl, sendOnce } from '../../../ui';
import { errorText, LanguageService } from '../../i18n';
import { DayStore } from '../stores';

/**
 * What the Day tab's dialogs share: the day store's error shown inside the dialog, leaving by
 * Cancel, the backdrop or Escape, which also forgets that error, and the focus given back on closing.
 */
@Directive()
export abstract class DayDialog {
  protected readonly lang = inject(LanguageService);
  protected readonly t = this.lang.t;
  protected readonly day = inject(DayStore);

  readonly closed = output<void>();
  /** The dialog's one write: a second press before its answer shows sends nothing. */
  protected readonly sending = sendOnce();

  protected readonly storeError = computed(() => {
    const error = this.day.error();
    return error ? errorText(error, this.t()) : null;
  });

  constructor() {
    // An error left over from the tab is not this dialog's.
    this.day.dismissError();
    // Closed, the dialog hands the focus back to the control that opened it, clicked or pressed.
    const opener = openerControl();
    inject(DestroyRef).onDestroy(() => {
      if (opener?.isConnected) focusControl(opener);
    });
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
