import { computed, DestroyRef, inject, signal, type Signal } from '@angular/core';
import type { BridgeError } from '../../bridge/bridge-error';
import { RefusalSlot, type FormValues, type Refusal, type Sender } from '../../stores/refusal-slot';
import { attempt, Generations } from './store-support';

export interface WriteOptions {
  /** A failed write reloads all the same. */
  reloadAfterFailure?: boolean;
  onSuccess?: () => void;
  /** The form that sends, which alone shows the refusal. */
  sender?: Sender;
}

/**
 * A store that reads one record and changes it one write at a time: a second write while one
 * runs is refused, not queued, and every successful write reloads the record.
 */
export abstract class WritingStore {
  protected readonly busyState = signal(false);
  protected readonly refusals = new RefusalSlot();
  protected readonly generations = new Generations();

  readonly busy = this.busyState.asReadonly();
  readonly error = this.refusals.error;
  /** The error with the form that sent the refused write; none for a failed load. */
  readonly refusal = this.refusals.held;

  /** The refusal last told and what asked it, so that Retry asks it again. */
  private told: { refusal: Refusal | null; again: () => Promise<boolean>; load: boolean } | null = null;

  abstract load(): Promise<boolean>;

  /**
   * Asks again what the refusal shown was given to: the load, or the write with what it sent
   * (a database that was busy). With no such refusal, it loads.
   */
  retry(): Promise<boolean> {
    const told = this.told;
    return told && told.refusal === this.refusals.held() ? told.again() : this.load();
  }

  /** A load failed: its refusal shows until a load succeeds. */
  protected loadFailed(error: BridgeError): void {
    this.tell(error, undefined, () => this.load(), true);
  }

  /** A load succeeded: what a failed one said no longer holds, while a write's refusal stays. */
  protected loadSucceeded(): void {
    if (this.told?.load && this.told.refusal === this.refusals.held()) this.refusals.clear();
  }

  private tell(error: BridgeError, sender: Sender | undefined, again: () => Promise<boolean>, load: boolean): void {
    this.refusals.set(error, sender);
    this.told = { refusal: this.refusals.held(), again, load };
  }

  dismissError(): void {
    this.refusals.clear();
  }

  /** The form's refusal while the form (holding these values) still holds what it judged. */
  refusalOf(form: string, values?: FormValues): BridgeError | null {
    return this.refusals.of(form, values);
  }

  /** The form closed, was cancelled or opens again: its refusal goes. */
  dropRefusal(form: string): void {
    this.refusals.drop(form);
  }

  /** The view is gone: its refusal goes, and its forms'. */
  dropViewRefusals(view: string): void {
    this.refusals.dropView(view);
  }

  /** The refusal the view shows: its own, its forms', or a failure no form asked for. */
  refusalOfView(view: string): BridgeError | null {
    return this.refusals.ofView(view);
  }

  /** The form's values changed: its refusal goes once one it judged differs. */
  formEdited(form: string, values: FormValues): void {
    this.refusals.edited(form, values);
  }

  /** Runs the steps in order, stopping at the first failure; true when all succeeded. */
  protected async write(steps: (() => Promise<unknown>)[], options: WriteOptions = {}): Promise<boolean> {
    if (this.busyState()) return false;
    this.busyState.set(true);
    for (const step of steps) {
      const outcome = await attempt(step);
      if (!outcome.ok) {
        this.tell(outcome.error, options.sender, () => this.write(steps, options), false);
        this.busyState.set(false);
        if (options.reloadAfterFailure) await this.load();
        return false;
      }
    }
    this.refusals.clear();
    this.busyState.set(false);
    options.onSuccess?.();
    await this.load();
    return true;
  }
}

/**
 * The refusal a view (a tab) shows of `store`: its own, its forms', or a failure no form asked
 * for. The view takes its refusals with it when it goes, and one answered after it was left goes
 * when it shows again. Called where `inject` works (a component's fields).
 */
export function viewRefusal(store: WritingStore, view: string): Signal<BridgeError | null> {
  store.dropViewRefusals(view);
  inject(DestroyRef).onDestroy(() => store.dropViewRefusals(view));
  return computed(() => store.refusalOfView(view));
}
