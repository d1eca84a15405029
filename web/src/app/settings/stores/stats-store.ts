import { Injectable, signal } from '@angular/core';
import { BridgeError } from '../../bridge/bridge-error';
import { PendroApi, Unsubscribe } from '../../bridge/pendro-api';
import type { ExportFormat, Stats } from '../../bridge/wire';
import { createSettingsStore } from './store-injection';
import { ActivityTest, attempt, Generations } from './store-support';

export type StatsPeriod = '7d' | '30d' | 'month' | 'year' | 'all';

/** Statistics over the chosen period, and the export of that period. */
@Injectable({ providedIn: 'root', useFactory: () => createSettingsStore((api, active) => new StatsStore(api, active)) })
export class StatsStore {
  private readonly statsState = signal<Stats | null>(null);
  private readonly rangeState = signal<StatsPeriod>('30d');
  private readonly loadedState = signal(false);
  private readonly loadingState = signal(false);
  private readonly errorState = signal<BridgeError | null>(null);
  private readonly exportedState = signal<string | null>(null);
  private readonly exportingState = signal(false);

  readonly stats = this.statsState.asReadonly();
  readonly range = this.rangeState.asReadonly();
  readonly loaded = this.loadedState.asReadonly();
  readonly loading = this.loadingState.asReadonly();
  readonly error = this.errorState.asReadonly();
  readonly exported = this.exportedState.asReadonly();
  readonly exporting = this.exportingState.asReadonly();

  private readonly generations = new Generations();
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
    const outcome = await attempt(() => this.api.stats(this.rangeState()));
    if (!this.generations.isCurrent(generation)) return false;
    this.loadingState.set(false);
    if (!outcome.ok) {
      this.errorState.set(outcome.error);
      return false;
    }
    this.statsState.set(outcome.value);
    this.loadedState.set(true);
    this.errorState.set(null);
    return true;
  }

  choose(range: StatsPeriod): Promise<boolean> {
    if (range === this.rangeState() && this.loadedState() && this.statsState() != null) return Promise.resolve(true);
    this.rangeState.set(range);
    this.exportedState.set(null);
    return this.load();
  }

  async exportPeriod(format: ExportFormat): Promise<boolean> {
    const stats = this.statsState();
    if (!this.loadedState() || stats == null || this.exportingState()) return false;
    this.exportingState.set(true);
    const outcome = await attempt(() => this.api.exportPeriod(stats.start, stats.end, format));
    if (outcome.ok) {
      this.exportedState.set(outcome.value);
      this.errorState.set(null);
    } else {
      this.errorState.set(outcome.error);
    }
    this.exportingState.set(false);
    return outcome.ok;
  }

  dismissError(): void {
    this.errorState.set(null);
  }

  reset(): void {
    this.generations.next();
    this.loadedState.set(false);
    this.loadingState.set(false);
    this.errorState.set(null);
    this.exportedState.set(null);
  }

  dispose(): void {
    this.unsubscribe();
  }
}
