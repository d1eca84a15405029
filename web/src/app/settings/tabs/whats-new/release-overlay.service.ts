import { Injectable, signal } from '@angular/core';
import type { ReleaseOverlay } from './releases.en';

/** The English release notes, fetched once per page when first needed; a failure leaves French. */
@Injectable({ providedIn: 'root' })
export class ReleaseOverlayService {
  private readonly overlayState = signal<Readonly<Record<string, ReleaseOverlay>> | null>(null);
  private loading: Promise<void> | null = null;
  readonly overlay = this.overlayState.asReadonly();

  load(): Promise<void> {
    this.loading ??= import('./releases.en').then(
      (module) => this.overlayState.set(module.RELEASES_EN),
      () => {
        this.loading = null;
      },
    );
    return this.loading;
  }
}
