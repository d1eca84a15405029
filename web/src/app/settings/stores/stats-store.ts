import { Injectable, signal } from '@angular/core';
import type { BridgeError } from '../../bridge/bridge-error';
import type { ExportFormat, Stats } from '../../bridge/wire';
import { createSettingsStore } from './store-injection';
import { ReportStore } from './report-store';
import { attempt } from './store-support';

/** The file an export wrote before its showing failed, as the refusal names it. */
function writtenPathOf(error: BridgeError): string {
  const path = (error as BridgeError & { path?: unknown }).path;
  return typeof path === 'string' && path !== '' ? path : '~/Downloads';
}

export type StatsPeriod = '7d' | '30d' | 'month' | 'year' | 'all';

/** Statistics over the chosen period, and the export of that period. */
@Injectable({ providedIn: 'root', useFactory: () => createSettingsStore((api, active) => new StatsStore(api, active)) })
export class StatsStore extends ReportStore<Stats> {
  private readonly rangeState = signal<StatsPeriod>('30d');
  private readonly exportedState = signal<string | null>(null);
  private readonly exportingState = signal(false);
  private readonly unshownState = signal<string | null>(null);

  readonly stats = this.reportState.asReadonly();
  readonly range = this.rangeState.asReadonly();
  readonly exported = this.exportedState.asReadonly();
  readonly exporting = this.exportingState.asReadonly();
  /** Where the last export was written when no file manager could show it. */
  readonly exportUnshown = this.unshownState.asReadonly();

  protected read(): Promise<Stats> {
    return this.api.stats(this.rangeState());
  }

  choose(range: StatsPeriod): Promise<boolean> {
    if (range === this.rangeState() && this.loadedState() && this.reportState() != null) return Promise.resolve(true);
    this.rangeState.set(range);
    this.forgetExport();
    return this.load();
  }

  async exportPeriod(format: ExportFormat): Promise<boolean> {
    const stats = this.reportState();
    if (!this.loadedState() || stats == null || this.exportingState()) return false;
    this.exportingState.set(true);
    this.unshownState.set(null);
    const outcome = await attempt(() => this.api.exportPeriod(stats.start, stats.end, format));
    if (outcome.ok) {
      this.exportedState.set(outcome.value);
      this.errorState.set(null);
    } else if (outcome.error.code === 'open_failed') {
      // The file is written before it is shown: the export succeeded, only the showing did not.
      this.exportedState.set(null);
      this.unshownState.set(writtenPathOf(outcome.error));
      this.errorState.set(null);
    } else {
      // The line beside the buttons tells the latest export: an earlier one's file may be gone since.
      this.exportedState.set(null);
      this.failed(outcome.error, () => this.exportPeriod(format));
    }
    this.exportingState.set(false);
    return outcome.ok;
  }

  override reset(): void {
    super.reset();
    this.forgetExport();
  }

  private forgetExport(): void {
    this.exportedState.set(null);
    this.unshownState.set(null);
  }
}
