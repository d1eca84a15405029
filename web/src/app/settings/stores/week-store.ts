import { Injectable, signal } from '@angular/core';
import { BridgeError } from '../../bridge/bridge-error';
import { PendroApi, Unsubscribe } from '../../bridge/pendro-api';
import type { WeekReport } from '../../bridge/wire';
import { pad2, parseLocalDate } from '../../format';
import { createSettingsStore } from './store-injection';
import { ActivityTest, attempt, COPY_FEEDBACK_MS, FlagTimer, Generations } from './store-support';

/** A local date "YYYY-MM-DD" moved by a number of days, rolling over month and year ends. */
export function shiftDate(date: string, days: number): string | null {
  const d = parseLocalDate(date);
  if (!d) return null;
  const moved = new Date(d.getFullYear(), d.getMonth(), d.getDate() + days, 12);
  return `${moved.getFullYear()}-${pad2(moved.getMonth() + 1)}-${pad2(moved.getDate())}`;
}

/** The shown week's report; the current week unless the user moved. */
@Injectable({ providedIn: 'root', useFactory: () => createSettingsStore((api, active) => new WeekStore(api, active)) })
export class WeekStore {
  private readonly weekState = signal<WeekReport | null>(null);
  private readonly loadedState = signal(false);
  private readonly loadingState = signal(false);
  private readonly errorState = signal<BridgeError | null>(null);
  private readonly copiedState = signal(false);

  readonly week = this.weekState.asReadonly();
  readonly loaded = this.loadedState.asReadonly();
  readonly loading = this.loadingState.asReadonly();
  readonly error = this.errorState.asReadonly();
  readonly copied = this.copiedState.asReadonly();

  private anchor: string | null = null;
  private readonly generations = new Generations();
  private readonly copyTimer = new FlagTimer();
  private readonly unsubscribe: Unsubscribe;

  constructor(
    private readonly api: PendroApi,
    private readonly active: ActivityTest,
  ) {
    this.unsubscribe = api.onChanged(() => {
      if (this.active() && this.loadedState()) void this.load();
    });
  }

  async load(): Promise<boolean> {
    const generation = this.generations.next();
    this.loadingState.set(true);
    const outcome = await attempt(() => this.api.weekReport(this.anchor));
    if (!this.generations.isCurrent(generation)) return false;
    this.loadingState.set(false);
    if (!outcome.ok) {
      this.errorState.set(outcome.error);
      return false;
    }
    this.weekState.set(outcome.value);
    this.loadedState.set(true);
    this.errorState.set(null);
    return true;
  }

  /** Moves by whole weeks from the shown one; false without a shown week. */
  shift(weeks: number): Promise<boolean> {
    const start = this.weekState()?.start;
    const anchor = start == null ? null : shiftDate(start, 7 * weeks);
    if (anchor == null) return Promise.resolve(false);
    this.anchor = anchor;
    return this.load();
  }

  current(): Promise<boolean> {
    this.anchor = null;
    return this.load();
  }

  async copy(): Promise<boolean> {
    const summary = this.weekState()?.summary ?? '';
    if (summary === '') return false;
    const outcome = await attempt(() => this.api.copyText(summary));
    if (!outcome.ok) {
      this.errorState.set(outcome.error);
      return false;
    }
    this.errorState.set(null);
    this.copiedState.set(true);
    this.copyTimer.restart(COPY_FEEDBACK_MS, () => this.copiedState.set(false));
    return true;
  }

  dismissError(): void {
    this.errorState.set(null);
  }

  reset(): void {
    this.generations.next();
    this.anchor = null;
    this.loadedState.set(false);
    this.loadingState.set(false);
    this.errorState.set(null);
    this.copyTimer.cancel();
    this.copiedState.set(false);
  }

  dispose(): void {
    this.unsubscribe();
    this.copyTimer.cancel();
  }
}
