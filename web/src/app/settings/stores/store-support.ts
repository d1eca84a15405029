import { signal } from '@angular/core';
import { BridgeError, toBridgeError } from '../../bridge/bridge-error';
import { PendroApi } from '../../bridge/pendro-api';

/** Tells whether the settings screen shows, so change events reload only then. */
export type ActivityTest = () => boolean;

/** The copied mark of a summary stays this long after the last copy. */
export const COPY_FEEDBACK_MS = 2_000;

/**
 * Counts loads, so that an answer is applied only when no newer load (or reset) started
 * since it was asked.
 */
export class Generations {
  private current = 0;

  /** Starts a new load (or a reset) and gives its number. */
  next(): number {
    return ++this.current;
  }

  isCurrent(generation: number): boolean {
    return generation === this.current;
  }
}

/** The outcome of a command: its value, or the normalised error. */
export type Outcome<T> = { ok: true; value: T } | { ok: false; error: BridgeError };

export async function attempt<T>(run: () => Promise<T>): Promise<Outcome<T>> {
  try {
    return { ok: true, value: await run() };
  } catch (error) {
    return { ok: false, error: toBridgeError(error) };
  }
}

/** A restartable one-shot timer that clears a flag. */
export class FlagTimer {
  private handle: ReturnType<typeof setTimeout> | null = null;

  restart(ms: number, done: () => void): void {
    this.cancel();
    this.handle = setTimeout(() => {
      this.handle = null;
      done();
    }, ms);
  }

  cancel(): void {
    if (this.handle !== null) clearTimeout(this.handle);
    this.handle = null;
  }
}

/**
 * Copies a report's summary to the clipboard and shows the copied mark until a while after the
 * last copy. A failed copy is recorded in the owning store's error.
 */
export class SummaryCopy {
  private readonly copiedState = signal(false);
  private readonly timer = new FlagTimer();

  readonly copied = this.copiedState.asReadonly();

  constructor(
    private readonly api: PendroApi,
    private readonly errorState: { set(error: BridgeError | null): void },
  ) {}

  /** False for an empty summary, which is not copied. */
  async copy(summary: string): Promise<boolean> {
    if (summary === '') return false;
    const outcome = await attempt(() => this.api.copyText(summary));
    if (!outcome.ok) {
      this.errorState.set(outcome.error);
      return false;
    }
    this.errorState.set(null);
    this.copiedState.set(true);
    this.timer.restart(COPY_FEEDBACK_MS, () => this.copiedState.set(false));
    return true;
  }

  /** Drops the copied mark at once. */
  clear(): void {
    this.timer.cancel();
    this.copiedState.set(false);
  }

  dispose(): void {
    this.timer.cancel();
  }
}
