import { signal } from '@angular/core';
import { BridgeError } from '../../bridge/bridge-error';
import { attempt, Generations } from './store-support';

/**
 * A store that reads one record and changes it one write at a time: a second write while one
 * runs is refused, not queued, and every successful write reloads the record.
 */
export abstract class WritingStore {
  protected readonly busyState = signal(false);
  protected readonly errorState = signal<BridgeError | null>(null);
  protected readonly generations = new Generations();

  readonly busy = this.busyState.asReadonly();
  readonly error = this.errorState.asReadonly();

  abstract load(): Promise<boolean>;

  dismissError(): void {
    this.errorState.set(null);
  }

  /** Runs the steps in order, stopping at the first failure; true when all succeeded. */
  protected async write(steps: (() => Promise<unknown>)[], reloadAfterFailure = false, onSuccess?: () => void): Promise<boolean> {
    if (this.busyState()) return false;
    this.busyState.set(true);
    for (const step of steps) {
      const outcome = await attempt(step);
      if (!outcome.ok) {
        this.errorState.set(outcome.error);
        this.busyState.set(false);
        if (reloadAfterFailure) await this.load();
        return false;
      }
    }
    this.errorState.set(null);
    this.busyState.set(false);
    onSuccess?.();
    await this.load();
    return true;
  }
}
