import { ChangeDetectionStrategy, Component, computed, inject, input, output, type Signal } from '@angular/core';
import { AlertComponent } from '../../../../ui';
import { isStaleCode, type BridgeError } from '../../../bridge/bridge-error';
import { errorText, LanguageService } from '../../../i18n';
import { formOfView } from '../../../stores/refusal-slot';
import { CatalogStore } from '../../stores';
import { viewRefusal } from '../../stores/writing-store';
import { IntoViewDirective } from './into-view.directive';

/**
 * A refusal of the catalog tabs, drawn where the press that earned it was (in the form, beside the
 * row) and scrolled into view: one told at the top of a long list would go unseen. A database
 * that was busy is retried (`retry`), any other refusal dismissed.
 */
@Component({
  selector: 'app-catalog-refusal',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [AlertComponent, IntoViewDirective],
  template: `
    <p-alert pIntoView [actionLabel]="t()(busy() ? 'error.retry' : 'settings.dismiss')" (action)="busy() ? retry.emit() : store.dismissError()">{{ errorText(error(), t()) }}</p-alert>
  `,
  styles: [':host { display: contents; }'],
})
export class CatalogRefusalComponent {
  protected readonly store = inject(CatalogStore);
  protected readonly t = inject(LanguageService).t;
  protected readonly errorText = errorText;

  readonly error = input.required<BridgeError>();
  /** Retry was pressed: the tab asks again what was refused. */
  readonly retry = output<void>();

  protected readonly busy = computed(() => isStaleCode(this.error().code));
}

/** Where a catalog tab shows its refusal: beside the place that sent it, else (a load's, a place gone) at its top. */
export interface RefusalPlaces {
  /** The refusal that `place` (a form or a row of the view) shows. */
  at(place: string): BridgeError | null;
  /** The refusal no place drawn shows. */
  readonly top: Signal<BridgeError | null>;
}

/**
 * The view's refusals (`viewRefusal`) by place. `drawn` gives the places the view draws now, by
 * their names in the store's refusals (`formOfView`). Called where `inject` works.
 */
export function refusalPlaces(store: CatalogStore, view: string, drawn: () => ReadonlySet<string>): RefusalPlaces {
  const refusal = viewRefusal(store, view);
  const place = computed(() => {
    if (refusal() == null) return null;
    const form = store.refusal()?.form ?? null;
    return form != null && drawn().has(form) ? form : '';
  });
  return {
    at: (at) => (place() === formOfView(view, at) ? refusal() : null),
    top: computed(() => (place() === '' ? refusal() : null)),
  };
}
