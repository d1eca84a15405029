import { afterNextRender, ChangeDetectionStrategy, Component, computed, DestroyRef, ElementRef, inject, Injector, signal } from '@angular/core';
import { ButtonComponent, IconComponent, PopDirective, ScrollFadeDirective, focusControl } from '../../../../ui';
import type { WeekDayEntry } from '../../../bridge/wire';
import { formatHm, formatTimeOfDay, lotColor, lotTitle, parseLocalDate } from '../../../format';
import { LanguageService } from '../../../i18n';
import { projectColourVar } from '../../../popover/project-dot';
import { ScreenService } from '../../../services/screen.service';
import { WorkBreakdownComponent } from '../../day/work-breakdown.component';
import { WeekStore } from '../../stores';
import { takeEscapeFirst } from '../../day/escape';
import { ReportErrorComponent } from '../shared/report-error.component';
import { TAB_STYLES } from '../shared/tab-styles';
import {
  Bar, barText, declaredLine, formatGoal, isCurrentWeek, offText, remainingText, Segment, segmentText, weekChart, weekDayCards,
  weekSegments, weekSpan, weekSubtitle, weekTotalText, weekWork,
} from './week-format';

const FLOOR_PX = 38;
const AREA_PX = 91;

@Component({
  selector: 'app-week-tab',
  host: { class: 'scroll-y' },
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [ButtonComponent, IconComponent, PopDirective, ReportErrorComponent, ScrollFadeDirective, WorkBreakdownComponent],
  template: `
    <div class="head" [pPop]="0">
      <span class="muted">{{ week() ? subtitle() : t()('week.loading') }}</span>
      <div class="actions" role="group" [attr.aria-label]="t()('week.nav')">
        <p-button class="prev" variant="secondary" size="sm" icon="chevron-left" [ariaLabel]="t()('week.prev')" [disabled]="!store.loaded()" (pressed)="step(-1)" />
        <p-button variant="secondary" size="sm" [disabled]="!store.loaded() || current()" (pressed)="step(0)">{{ t()('week.today') }}</p-button>
        <p-button variant="secondary" size="sm" icon="chevron-right" [ariaLabel]="t()('week.next')" [disabled]="!store.loaded() || current()" (pressed)="step(1)" />
      </div>
    </div>

    <app-report-error [store]="store" />

    @if (!store.loaded() && !store.error()) {
      <div class="skeleton" role="status" [attr.aria-label]="t()('week.loading')"><span></span><span></span><span></span><span></span><span class="heading"></span><span></span></div>
    }

    @if (store.loaded() && week(); as w) {
      <div class="body scroll-y" pScrollFade [attr.aria-busy]="store.loading()">
        <section class="card" [pPop]="1" [attr.aria-label]="t()('week.chart')">
          <div class="head"><span class="title">{{ t()('week.chart') }}</span></div>
          @if (legend().length) {
            <ul class="legend">
              @for (item of legend(); track item.id) {
                <li class="row"><span class="swatch" [style.background]="colour(item.color)"></span>{{ item.label ?? t()('week.named') }}</li>
              }
            </ul>
          } @else {
            <span class="muted">{{ span() }}</span>
          }
          <div class="chart">
            <div class="plot">
              <div class="baseline"></div>
              @if (chart().goal; as goal) { <div class="goal-line" [style.bottom.px]="floor + goal * area"></div> }
              @for (bar of chart().bars; track bar.date) {
                <div class="column" [class.today]="bar.today" [class.rest]="bar.kind === 'rest'" [class.picked]="picked() === bar.date">
                  <button type="button" class="bar-button" [disabled]="bar.kind !== 'entered'"
                          [attr.aria-pressed]="bar.kind === 'entered' ? picked() === bar.date : null" (click)="pick(bar)">
                    <span class="sr-only">{{ barLabel(bar) }}</span>
                    @if (bar.kind === 'entered') {
                      <span class="total mono" [class.over]="bar.over" [style.bottom.px]="floor + stackHeight(bar) + 2">{{ bar.total }}</span>
                      <span class="stack" [style.height.px]="stackHeight(bar)">
                        @for (segment of bar.segments; track $index) {
                          <span class="segment" [style.height.%]="segment.share" [style.background]="colour(segment.color)"
                                [attr.title]="segmentTitle(segment)"></span>
                        }
                      </span>
                    } @else if (bar.kind === 'empty') {
                      <span class="not-entered">{{ t()('week.notEntered') }}</span>
                    }
                  </button>
                  <span class="day-label"><span class="day-name">{{ bar.label }}</span><span class="day-initial" aria-hidden="true">{{ bar.initial }}</span>
                    @if (bar.mark === 'declared') { <p-icon name="check" [attr.aria-label]="t()('week.mark.declared')" /> }
                    @if (bar.mark === 'to-declare') { <span class="dot" [attr.aria-label]="t()('week.mark.toDeclare')"></span> }
                  </span>
                  <span class="remaining mono" [class.over]="bar.remaining.kind === 'over'" [attr.title]="off(bar) || null">{{ remaining(bar) }}</span>
                </div>
              }
            </div>
            <!-- What a column too narrow for its texts no longer shows, day by day under the plot; the
                 columns' buttons tell screen readers all of it already. -->
            <ul class="figures" aria-hidden="true">
              @for (bar of chart().bars; track bar.date) {
                <li>
                  <span class="figure-day">{{ bar.label }}</span>
                  @if (bar.kind === 'entered') {
                    <span class="mono" [class.over]="bar.over">{{ bar.total }}</span>
                    <span class="mono muted" [class.over]="bar.remaining.kind === 'over'" [attr.title]="off(bar) || null">{{ remaining(bar) }}</span>
                  } @else {
                    <span class="muted state" [attr.title]="off(bar) || null">{{ bar.remaining.kind === 'none' ? t()('week.notEntered') : remaining(bar) }}</span>
                  }
                </li>
              }
            </ul>
          </div>
          @if (w.goal_minutes > 0) {
            <span class="muted row"><span class="goal-sample"></span>{{ lang.fill(t()('week.goalLine'), { goal: goal(w.goal_minutes * 60) }) }}</span>
          }
          @if (chart().empty) { <span class="muted">{{ t()('week.empty') }}</span> }
        </section>

        @if (!chart().empty) {
          <section class="card" [pPop]="2">
            @if (filterDay(); as day) {
              <div class="row">
                <span class="chip">{{ lang.fill(t()('week.filter.chip'), { day: shortLabel(day.date) }) }}
                  <button type="button" class="chip-x" [attr.aria-label]="t()('week.filter.clear')" (click)="picked.set(null)"><p-icon name="x" /></button>
                </span>
                <span class="muted">{{ t()('week.filter.hint') }}</span>
              </div>
              <span class="title">{{ longLabel(day.date) }} · {{ hm(day.total) }}</span>
            } @else {
              <span class="muted">{{ t()('week.filter.invite') }}</span>
              <span class="title">{{ t()('week.work') }}</span>
            }
            <app-work-breakdown [groups]="work()" />
            @if (filterDay(); as day) {
              <span class="title">{{ t()('week.filter.entries') }}</span>
              <ul class="entries">
                @for (entry of day.entries; track $index) {
                  <li class="row">
                    <span class="swatch" [style.background]="entry.lot.parent_monday_id ? colour(lotColour(entry)) : colour(null)"></span>
                    <span class="grow ellipsis">{{ lotName(entry) }}</span>
                    <span class="muted mono">{{ entryMeta(entry) }}</span>
                    <span class="mono">{{ entry.end == null ? t()('day.live') : hm(entry.seconds) }}</span>
                  </li>
                }
              </ul>
              @if (day.date === w.today) {
                <p-button variant="secondary" size="sm" (pressed)="screen.showTab('day')">{{ t()('week.filter.openDay') }}</p-button>
              }
            } @else {
              <span class="title">{{ t()('week.byDay') }}</span>
              <ul class="cards">
                @for (card of cards(); track card.date) {
                  <li class="day-card">
                    <div class="row"><span class="grow">{{ card.label }}
                      @if (card.mark === 'declared') { <p-icon name="check" [attr.aria-label]="t()('week.mark.declared')" /> }
                      @if (card.mark === 'to-declare') { <span class="dot" [attr.aria-label]="t()('week.mark.toDeclare')"></span> }
                    </span><span class="mono">{{ card.total }}</span></div>
                    @for (part of card.parts; track $index) {
                      <div class="row muted"><span class="swatch" [style.background]="colour(part.color)"></span><span class="grow ellipsis">{{ part.label }}</span><span class="mono">{{ hm(part.seconds) }}</span></div>
                    }
                  </li>
                }
              </ul>
            }
          </section>
        }

        @if (declared(); as line) { <span class="muted" [pPop]="3">{{ line }}</span> }
        @if (chart().empty || past()) { <span class="muted" [pPop]="4">{{ t()(past() ? 'week.note.past' : 'week.note.goal') }}</span> }
      </div>

      @if (w.summary) {
        <footer class="footer row">
          <span class="grow"><strong>{{ t()('week.total') }}</strong> {{ totalText() }}<br /><span class="muted">{{ t()('week.hint') }}</span></span>
          <p-button variant="primary" size="sm" [icon]="store.copied() ? 'check' : 'copy'" (pressed)="store.copy()">{{ t()(store.copied() ? 'week.copied' : 'week.copy') }}</p-button>
          <span class="sr-only" aria-live="polite">{{ store.copied() ? t()('week.copied') : '' }}</span>
        </footer>
      }
    }
  `,
  styles: [
    TAB_STYLES,
    `
    /*
     * In a page too short for the tab's fixed parts and its list, the tab scrolls as a whole and the
     * list keeps a height that reads, at most what the tab shows. The padding keeps the rings of the
     * controls at its edges inside what it clips.
     */
    :host { flex: 1; padding: 4px; margin: -4px; }
    :host > * { flex-shrink: 0; }
    .body { display: flex; flex-direction: column; gap: var(--space-sm); flex-shrink: 1; min-height: min(var(--scroll-part-min), 100%); }
    .legend { display: flex; flex-wrap: wrap; gap: var(--space-2xs) var(--space-sm); font-size: var(--font-size-xs); }
    /*
     * The columns share the plot in seven equal parts, whatever their texts: durations never break,
     * so a column sized by its texts would push the weekend out of the chart. Where a column is too
     * narrow for its figures (the smallest settings window, larger text), the plot keeps the bars and
     * the weekday's initial and the figures move under it, a line per day.
     */
    .chart { container: week-chart / inline-size; display: flex; flex-direction: column; gap: var(--space-xs); }
    .plot { position: relative; height: 162px; display: grid; grid-template-columns: repeat(7, minmax(0, 1fr)); }
    .day-initial, .figures { display: none; }
    .figures { grid-template-columns: auto auto auto; justify-content: start; gap: 2px var(--space-xs); font-size: var(--font-size-xs); }
    .figures li { display: contents; }
    .figures li > * { white-space: nowrap; }
    .figures .mono { text-align: right; }
    .figures .state { grid-column: span 2; }
    @container week-chart (width < 350px) {
      .total, .not-entered, .remaining, .day-name { display: none; }
      .day-initial { display: inline; }
      .figures { display: grid; }
      .day-label { margin-bottom: var(--space-xs); }
    }
    .baseline { position: absolute; left: 0; right: 0; bottom: 38px; border-top: 1px solid var(--color-border-default); }
    .goal-line { position: absolute; left: 0; right: 0; border-top: 1px dashed var(--color-accent-text); pointer-events: none; }
    .column { position: relative; display: flex; flex-direction: column; align-items: center; justify-content: flex-end; border-radius: var(--radius-sm); }
    .column.today { background: color-mix(in srgb, var(--color-accent-fill) 8%, transparent); }
    .column.picked { background: color-mix(in srgb, var(--color-accent-fill) 18%, transparent); }
    .bar-button { position: absolute; inset: 0; background: transparent; border: 0; padding: 0; cursor: pointer; font: inherit; color: inherit; }
    .bar-button:disabled { cursor: default; }
    /* Drawn inside the column, clear of the next column's words. */
    .bar-button:focus-visible { outline: none; box-shadow: var(--focus-ring-inset); border-radius: var(--radius-sm); }
    .stack { position: absolute; bottom: 38px; left: 50%; transform: translateX(-50%); width: min(38px, 100% - 8px); min-height: 3px;
             display: flex; flex-direction: column-reverse; border-radius: 4px 4px 0 0; overflow: hidden; }
    .segment { display: block; width: 100%; }
    .total { position: absolute; left: 0; right: 0; text-align: center; font-size: var(--font-size-2xs); color: var(--color-text-secondary); }
    .over { color: var(--color-status-warning); }
    .not-entered { position: absolute; bottom: 44px; left: 0; right: 0; text-align: center; font-size: var(--font-size-2xs); color: var(--color-text-muted); }
    .day-label { font-size: var(--font-size-xs); display: flex; gap: 2px; align-items: center; pointer-events: none; white-space: nowrap; }
    .remaining { font-size: var(--font-size-2xs); color: var(--color-text-muted); height: 14px; }
    .dot { width: 6px; height: 6px; border-radius: 50%; background: var(--color-status-warning); display: inline-block; }
    .goal-sample { width: 16px; border-top: 1px dashed var(--color-accent-text); }
    .chip { display: inline-flex; align-items: center; gap: 4px; padding: 2px 6px; border-radius: var(--radius-tag); background: var(--color-bg-raised); font-size: var(--font-size-xs); }
    .chip-x { background: none; border: 0; padding: 0; color: inherit; cursor: pointer; display: inline-flex; }
    .entries, .cards { display: flex; flex-direction: column; gap: var(--space-2xs); font-size: var(--font-size-sm); }
    .day-card { border-top: 1px solid var(--color-border-subtle); padding-top: var(--space-2xs); display: flex; flex-direction: column; gap: 2px; }
    .footer { border-top: 1px solid var(--color-border-subtle); padding-top: var(--space-xs); font-size: var(--font-size-sm); }
  `,
  ],
})
export class WeekTabComponent {
  protected readonly store = inject(WeekStore);
  private readonly host = inject<ElementRef<HTMLElement>>(ElementRef);
  private readonly injector = inject(Injector);
  protected readonly screen = inject(ScreenService);
  protected readonly lang = inject(LanguageService);
  protected readonly t = this.lang.t;
  protected readonly hm = formatHm;
  protected readonly goal = formatGoal;
  protected readonly floor = FLOOR_PX;
  protected readonly area = AREA_PX;

  protected readonly picked = signal<string | null>(null);
  protected readonly week = this.store.week;
  protected readonly current = computed(() => {
    const w = this.week();
    return w != null && isCurrentWeek(w);
  });
  protected readonly past = computed(() => {
    const w = this.week();
    return w != null && w.end < w.today;
  });
  protected readonly filterDay = computed(() => {
    const p = this.picked();
    return p == null ? null : (this.week()?.days.find((d) => d.date === p) ?? null);
  });
  protected readonly chart = computed(() => {
    const w = this.week();
    return w ? weekChart(w, this.lang.language()) : { goal: null, empty: true, bars: [] };
  });
  protected readonly legend = computed(() => {
    const w = this.week();
    return w ? weekSegments(w) : [];
  });
  protected readonly work = computed(() => {
    const w = this.week();
    return w ? weekWork(w, this.filterDay()?.date ?? null) : [];
  });
  protected readonly cards = computed(() => {
    const w = this.week();
    return w ? weekDayCards(w, this.chart()) : [];
  });
  protected readonly subtitle = computed(() => {
    const w = this.week();
    return w ? weekSubtitle(w, this.lang.language(), this.t()) : '';
  });
  protected readonly span = computed(() => {
    const w = this.week();
    return w ? weekSpan(w, this.lang.language(), this.t()) : '';
  });
  protected readonly declared = computed(() => {
    const w = this.week();
    return w ? declaredLine(w, this.lang.language(), this.t()) : null;
  });
  protected readonly totalText = computed(() => {
    const w = this.week();
    return w ? weekTotalText(w, this.t()) : '';
  });

  constructor() {
    takeEscapeFirst(() => {
      if (this.filterDay() == null) return false;
      this.picked.set(null);
      return true;
    });
  }

  /**
   * Moves by weeks (0: back to the current one). The buttons stay enabled while a week loads, so
   * that the focus stays on the one pressed and each press steps on; when the week reached
   * disables it (the current week), the focus goes to "previous week".
   */
  protected async step(weeks: number): Promise<void> {
    const pressed = document.activeElement as HTMLButtonElement | null;
    await (weeks === 0 ? this.store.current() : this.store.shift(weeks));
    // A tab left while its week loaded has no focus to give back.
    if (this.injector.get(DestroyRef).destroyed) return;
    afterNextRender(
      () => {
        if (pressed?.disabled || pressed?.getAttribute('aria-disabled') === 'true') focusControl(this.host.nativeElement.querySelector<HTMLButtonElement>('.prev button'));
      },
      { injector: this.injector },
    );
  }

  protected pick(bar: Bar): void {
    if (bar.kind !== 'entered') return;
    this.picked.update((p) => (p === bar.date ? null : bar.date));
  }

  protected stackHeight(bar: Bar): number {
    return Math.max(3, bar.height * AREA_PX);
  }

  protected colour(color: number | null): string {
    return projectColourVar(color);
  }

  protected lotColour(entry: WeekDayEntry): number {
    return lotColor(entry.lot);
  }

  protected lotName(entry: WeekDayEntry): string {
    return lotTitle(entry.lot);
  }

  protected entryMeta(entry: WeekDayEntry): string {
    const span = `${formatTimeOfDay(entry.start)} → ${entry.end == null ? '…' : formatTimeOfDay(entry.end)}`;
    return entry.lot.parent_monday_id && entry.lot.subtask ? `${entry.lot.subtask} · ${span}` : span;
  }

  protected remaining(bar: Bar): string {
    return remainingText(bar.remaining, this.t());
  }

  protected off(bar: Bar): string {
    return offText(bar.remaining, this.t());
  }

  protected barLabel(bar: Bar): string {
    return barText(bar, this.t());
  }

  protected segmentTitle(segment: Segment): string {
    return segmentText(segment, this.t());
  }

  protected shortLabel(date: string): string {
    return this.chart().bars.find((b) => b.date === date)?.label ?? date;
  }

  protected longLabel(date: string): string {
    const d = parseLocalDate(date);
    return d ? new Intl.DateTimeFormat(this.lang.language(), { weekday: 'long', day: 'numeric', month: 'long' }).format(d) : date;
  }
}
