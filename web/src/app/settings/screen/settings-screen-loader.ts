import { Injectable, signal, Type } from '@angular/core';

/**
 * The settings screen's code, kept apart from the popover's: it is fetched the first time the
 * window is about to grow into it, so the popover starts with half the script to run.
 */
@Injectable({ providedIn: 'root' })
export class SettingsScreenLoader {
  private readonly componentState = signal<Type<unknown> | null>(null);
  private loading: Promise<void> | null = null;

  /** The settings screen's component, once loaded. */
  readonly component = this.componentState.asReadonly();

  load(): Promise<void> {
    this.loading ??= import('./settings.component').then(
      (module) => this.componentState.set(module.SettingsComponent),
      (error: unknown) => {
        // A later opening tries again.
        this.loading = null;
        throw error;
      },
    );
    return this.loading;
  }
}
