import { signal } from '@angular/core';
import { BridgeError } from '../../bridge/bridge-error';
import { PendroApi, Unsubscribe } from '../../bridge/pendro-api';
import { ActivityTest, attempt, Generations } from './store-support';

/**
 * A store that shows one report read from the program. Once loaded, it reloads on every change
 * while the settings screen shows; only the newest load's answer is applied.
 */
export abstract class ReportStore<T> {
  protected readonly reportState = signal<T | null>(null);
  protected readonly loadedState = signal(false);
  protected readonly loadingState = signal(false);
  protected readonly errorState = signal<BridgeError | null>(null);

  readonly loaded = this.loadedState.asReadonly();
  readonly loading = this.loadingState.asReadonly();
  readonly error = this.errorState.asReadonly();

  protected readonly generations = new Generations();
  /** The failure shown and what it answered, so that Retry asks it again. */
  private failure: { error: BridgeError; again: () => Promise<boolean> } | null = null;
  private readonly unsubscribe: Unsubscribe;

  constructor(
    protected readonly api: PendroApi,
    active: ActivityTest,
  ) {
    this.unsubscribe = api.onChanged(() => {
      if (active() && this.loadedState()) void this.load();
    });
  }

  /** Asks the program for the report as the store now stands. */
  protected abstract read(): Promise<T>;

  async load(): Promise<boolean> {
    const generation = this.generations.next();
    this.loadingState.set(true);
    const outcome = await attempt(() => this.read());
    if (!this.generations.isCurrent(generation)) return false;
    this.loadingState.set(false);
    if (!outcome.ok) {
      this.failed(outcome.error, () => this.load());
      return false;
    }
    this.reportState.set(outcome.value);
    this.loadedState.set(true);
    this.errorState.set(null);
    return true;
  }

  /** Asks again what the failure shown answered (the load, an export); with none, loads. */
  retry(): Promise<boolean> {
    const failure = this.failure;
    return failure && failure.error === this.errorState() ? failure.again() : this.load();
  }

  protected failed(error: BridgeError, again: () => Promise<boolean>): void {
    this.errorState.set(error);
    this.failure = { error, again };
  }

  dismissError(): void {
    this.errorState.set(null);
  }

  reset(): void {
    this.generations.next();
    this.loadedState.set(false);
    this.loadingState.set(false);
    this.errorState.set(null);
  }

  dispose(): void {
    this.unsubscribe();
  }
}
