import { Injectable, signal } from '@angular/core';
import type { WeekReport } from '../../bridge/wire';
import { pad2, parseLocalDate } from '../../format';
import { createSettingsStore } from './store-injection';
import { ReportStore } from './report-store';
import { SummaryCopy } from './store-support';

/** A local date "YYYY-MM-DD" moved by a number of days, rolling over month and year ends. */
export function shiftDate(date: string, days: number): string | null {
  const d = parseLocalDate(date);
  if (!d) return null;
  const moved = new Date(d.getFullYear(), d.getMonth(), d.getDate() + days, 12);
  return `${moved.getFullYear()}-${pad2(moved.getMonth() + 1)}-${pad2(moved.getDate())}`;
}

/** The shown week's report; the current week unless the user moved. */
@Injectable({ providedIn: 'root', useFactory: () => createSettingsStore((api, active) => new WeekStore(api, active)) })
export class WeekStore extends ReportStore<WeekReport> {
  private anchor: string | null = null;
  private readonly summaryCopy = new SummaryCopy(this.api, this.errorState);

  readonly week = this.reportState.asReadonly();
  readonly copied = this.summaryCopy.copied;

  protected read(): Promise<WeekReport> {
    return this.api.weekReport(this.anchor);
  }

  /**
   * Moves by whole weeks from the last week asked for (the shown one, or the one still loading,
   * "Today" included), so that presses in quick succession add up; never past the current week.
   * False without a shown week.
   */
  shift(weeks: number): Promise<boolean> {
    const shown = this.reportState();
    // The current week still loading is known by the date of today, which lies inside it.
    const from = this.loadingState() ? (this.anchor ?? shown?.today) : shown?.start;
    const anchor = from == null ? null : shiftDate(from, 7 * weeks);
    if (anchor == null || (shown != null && anchor > shown.today)) return Promise.resolve(false);
    this.anchor = anchor;
    return this.load();
  }

  current(): Promise<boolean> {
    this.anchor = null;
    return this.load();
  }

  copy(): Promise<boolean> {
    return this.summaryCopy.copy(this.reportState()?.summary ?? '');
  }

  override reset(): void {
    super.reset();
    this.anchor = null;
    this.summaryCopy.clear();
  }

  override dispose(): void {
    super.dispose();
    this.summaryCopy.dispose();
  }
}
