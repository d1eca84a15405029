import { afterNextRender, DestroyRef, inject, Injector, signal } from '@angular/core';

/**
 * A form's request, sent once. A store refuses a second write only while the first one's command
 * runs: it then reads its record again, and the form closes (or shows its error) only once the
 * page draws that, its button live meanwhile. The second press of a double click, or Enter pressed
 * again, would send the same request a second time, and its refusal (the entry just added now
 * overlaps itself) would read as the first one's. From a press until the page has drawn its answer
 * (the form gone, or its error shown) any other press is no press.
 */
export class SendOnce {
  private readonly pendingState = signal(false);
  private gone = false;

  /** A request is on its way, or its answer not drawn yet: the form's button shows as disabled. */
  readonly pending = this.pendingState.asReadonly();

  constructor(
    private readonly injector: Injector,
    destroyRef: DestroyRef,
  ) {
    destroyRef.onDestroy(() => (this.gone = true));
  }

  /** Runs `request` unless one runs or its answer is not drawn yet; then does nothing. */
  async send(request: () => Promise<unknown>): Promise<void> {
    if (this.pendingState()) return;
    this.pendingState.set(true);
    try {
      await request();
    } finally {
      // A form closed meanwhile (cancelled while its request ran) has no render to wait for.
      if (!this.gone) afterNextRender(() => this.pendingState.set(false), { injector: this.injector });
    }
  }
}

/** A form's `SendOnce`, for the life of the calling view (call it where `inject` works). */
export function sendOnce(): SendOnce {
  return new SendOnce(inject(Injector), inject(DestroyRef));
}
