import { BridgeError, toBridgeError } from '../../bridge/bridge-error';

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
