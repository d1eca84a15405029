import { computed, DestroyRef, Directive, inject, output } from '@angular/core';
import { openerControl, focusControl, sendOnce } from '../../../ui';
import { errorText, LanguageService } from '../../i18n';
import type { Sender } from '../../stores/refusal-slot';
import { DayStore } from '../stores';

/**
 * What the Day tab's dialogs share: the refusal of the dialog's own write shown inside it while the
 * values it judged stand, leaving by Cancel, the backdrop or Escape, which also forgets that
 * refusal, and the focus given back on closing.
 */
@Directive()
export abstract class DayDialog {
  protected readonly lang = inject(LanguageService);
  protected readonly t = this.lang.t;
  protected readonly day = inject(DayStore);

  readonly closed = output<void>();
  /** The dialog's one write: a second press before its answer shows sends nothing. */
  protected readonly sending = sendOnce();

  /** Names the dialog's form in the day store's refusals. */
  protected abstract readonly formName: string;
  /** The dialog's values as they stand. */
  protected abstract values(): object;
  /** The values a refusal of this code judged; all of them when not given. */
  protected readonly judges?: (code: string) => readonly string[] | null;

  protected readonly storeError = computed(() => {
    const error = this.day.refusalOf(this.formName, this.values());
    return error ? errorText(error, this.t()) : null;
  });

  /** The dialog as the sender of its write. */
  protected sender(): Sender {
    return { form: this.formName, values: this.values(), judges: this.judges };
  }

  /** A value changed: a refusal that judged the old one goes, and the dialog's own check speaks. */
  protected edited(): void {
    this.day.formEdited(this.formName, this.values());
  }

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
