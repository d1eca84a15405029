import { DestroyRef, inject, Injector } from '@angular/core';
import { PendroApi } from '../../bridge/pendro-api';
import { ScreenService } from '../../services/screen.service';
import { ActivityTest } from './store-support';

interface Disposable {
  dispose(): void;
}

/**
 * Builds one settings store for the page. The screen service is looked up on first use: it
 * preloads through these very stores, so asking for it at creation would be circular.
 */
export function createSettingsStore<T extends Disposable>(make: (api: PendroApi, active: ActivityTest) => T): T {
  const injector = inject(Injector);
  let screen: ScreenService | null = null;
  const active: ActivityTest = () => (screen ??= injector.get(ScreenService)).screen() === 'settings';
  const store = make(inject(PendroApi), active);
  inject(DestroyRef).onDestroy(() => store.dispose());
  return store;
}
