import { ChangeDetectionStrategy, Component, computed, effect, ElementRef, inject, signal, viewChild } from '@angular/core';
import {
  ButtonComponent, focusControl, hasCommandModifier, IconComponent, Option, PopDirective, ScrollFadeDirective, SegmentedComponent,
} from '../../../../ui';
import { STATS_RANGES } from '../../../format';
import { labelled, LanguageService } from '../../../i18n';
import { projectColourVar } from '../../../popover/project-dot';
import { StatsPeriod, StatsStore } from '../../stores';
import { ReportErrorComponent } from '../shared/report-error.component';
import { TAB_STYLES } from '../shared/tab-styles';
import {
  absences, count, dayDetail, dayLabel, deltaText, figures, formatHours, formatMinuteOfDay, formatWholeHours, HeatCell,
  heatMove, heatWeeks, periodSpan, projectShares, rhythmBars, topTasks, weekBars, weekdayNames, weekLabel,
} from './stats-format';
import { spansYears, WeekColumn, weekChart } from './week-columns';

type RhythmView = 'grid' | 'days' | 'hours';

@Component({
  selector: 'app-stats-tab',
  host: { class: 'scroll-y' },
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [ButtonComponent, IconComponent, PopDirective, ReportErrorComponent, ScrollFadeDirective, SegmentedComponent],
  template: `
    <div class="head" [pPop]="0">
      <p-segmented [options]="ranges()" [value]="store.range()" [label]="t()('stats.range')" [disabled]="!store.loaded()"
                   (chosen)="store.choose($event)" />
      @if (store.loaded() && stats(); as s) { <span class="muted span">{{ span() }}</span> }
    </div>

    <app-report-error [store]="store" />

    @if (!store.loaded() && !store.error()) {
      <div class="skeleton" role="status" [attr.aria-label]="t()('stats.loading')"><span></span><span></span><span class="heading"></span><span></span><span></span></div>
    }

    @if (store.loaded() && stats(); as s) {
      @if (s.total === 0) {
        <div class="empty card" [pPop]="1">
          <p-icon name="chart-column" />
          <span class="title">{{ t()('stats.empty.title') }}</span>
          <span class="muted">{{ t()('stats.empty.text') }}</span>
        </div>
      } @else {
        <div class="body scroll-y" pScrollFade [attr.aria-busy]="store.loading()">
          <div class="figures" [pPop]="1">
            <div class="pair">
              <div class="card figure">
                <span class="muted">{{ t()('stats.total') }}</span>
                <span class="big" [class.up]="(fig().delta ?? 0) > 0" [class.down]="(fig().delta ?? 0) < 0">{{ hours(fig().total) }}</span>
                <span class="muted">{{ fig().delta == null ? t()('stats.total.noPrevious') : lang.fill(t()('stats.total.delta'), { delta: delta(fig().delta!) }) }}</span>
              </div>
              <div class="card figure">
                <span class="muted">{{ t()('stats.days') }}</span>
                <span class="big">{{ fig().daysWorked }} / {{ fig().workDays }}</span>
                <span class="muted">{{ counted('stats.days.missing', fig().missing) }}</span>
              </div>
            </div>
            <div class="pair">
              <div class="card figure">
                <span class="muted">{{ t()('stats.average') }}</span>
                <span class="big">{{ hours(fig().average) }}</span>
                <span class="muted">{{ t()('stats.average.hint') }}</span>
              </div>
              <div class="card figure">
                <span class="muted">{{ t()('stats.goal') }}</span>
                @if (fig().goalMinutes > 0) {
                  <span class="big">{{ counted('stats.goal.days', fig().goalDays) }}</span>
                  <span class="muted">{{ lang.fill(t()('stats.goal.hint'), { share: fig().goalShare, goal: whole(fig().goalMinutes * 60) }) }}</span>
                } @else {
                  <span class="big">–</span>
                  <span class="muted">{{ t()('stats.goal.none') }}</span>
                }
              </div>
            </div>
          </div>

          @if (away(); as a) {
            <div class="figures two" [pPop]="2" role="group" [attr.aria-label]="t()('stats.absences.title')">
              <div class="card figure">
                <span class="muted">{{ t()('stats.absences.leave') }}</span>
                <span class="big">{{ a.leave }}</span>
                <span class="muted">{{ t()(a.leaveHint) }}</span>
              </div>
              <div class="card figure">
                <span class="muted">{{ t()('stats.absences.recovery') }}</span>
                <span class="big" [class.down]="a.negative">{{ a.recovery }}</span>
                <span class="muted">{{ t()(a.negative ? 'stats.absences.negative' : 'stats.absences.recovery.hint') }}</span>
              </div>
            </div>
          }

          <section class="card" [pPop]="3">
            <div class="head"><span class="title">{{ t()('stats.weeks') }}</span>
              @if (weeks().goal > 0) { <span class="muted">{{ lang.fill(t()('stats.weeks.goal'), { goal: whole(weeks().goal) }) }}</span> }
            </div>
            <div class="weeks" #weekArea [class.dense]="chart().dense">
              @if (chart().goalHeight; as g) { <div class="goal-line" [style.bottom.px]="22 + g * 110"></div> }
              @for (column of chart().columns; track column.start) {
                <button type="button" class="week" [attr.aria-pressed]="pickedWeek() === column.start" [attr.title]="weekText(column)"
                        (click)="toggleWeek(column)">
                  <span class="sr-only">{{ weekText(column) }}</span>
                  @if (!chart().dense && column.total > 0) { <span class="value mono">{{ whole(column.total) }}</span> }
                  <span class="bar" [class.reached]="column.reached" [class.zero]="column.total === 0" [style.height.px]="barHeight(column.height)"></span>
                  <span class="label mono">{{ shortLabel(column) }}</span>
                </button>
              }
            </div>
            @if (weekDetail(); as line) { <span class="muted" role="status">{{ line }}</span> }
          </section>

          <section class="card" [pPop]="4">
            <span class="title">{{ t()('stats.projects') }}</span>
            <div class="stacked">
              @for (p of projects(); track p.id; let i = $index) {
                <span [style.flex-grow]="p.total" [style.background]="colour(p.color ?? i % 6)"></span>
              }
            </div>
            <ul>
              @for (p of projects(); track p.id; let i = $index) {
                <li class="row"><span class="swatch" [style.background]="colour(p.color ?? i % 6)"></span>
                  <span class="grow ellipsis">{{ p.name }}@if (p.archived) { <span class="muted"> {{ t()('stats.projects.archived') }}</span> }</span>
                  <span class="muted mono">{{ p.share }}&nbsp;%</span><span class="mono">{{ hours(p.total) }}</span></li>
              }
            </ul>
          </section>

          <section class="card" [pPop]="5">
            <span class="title">{{ t()('stats.tasks') }}</span>
            <ul>
              @for (task of tasks(); track task.key) {
                <li class="task">
                  <div class="row"><span class="swatch" [style.background]="colour(task.color)"></span>
                    <span class="grow ellipsis">{{ task.title }}</span>
                    @if (task.subtask) { <span class="tag">{{ task.subtask }}</span> }
                    <span class="mono">{{ hours(task.total) }}</span></div>
                  <div class="meter"><span [style.width.%]="task.width"></span></div>
                </li>
              }
            </ul>
          </section>

          <section class="card" [pPop]="6">
            <div class="head"><span class="title">{{ t()('stats.rhythm') }}</span>
              <p-segmented [options]="views()" [value]="view()" [label]="t()('stats.rhythm.view')" (chosen)="view.set($event)" />
            </div>
            @switch (view()) {
              @case ('grid') {
                <span class="muted">{{ t()('stats.rhythm.grid') }}</span>
                <div class="heat" (keydown)="heatKey($event)">
                  <span></span>
                  @for (name of initials(); track $index) { <span class="initial">{{ name }}</span> }
                  @for (row of heat(); track row.start) {
                    <span class="muted mono">{{ row.number ? lang.fill(t()('stats.weeks.short'), { week: row.number }) : '' }}</span>
                    @for (cell of row.cells; track $index) {
                      @if (cell.date) {
                        <button type="button" class="cell" [class.zero]="cell.total === 0" [class.off]="isOff(cell)" [class.picked]="pickedDay() === cell.date"
                                [style.opacity]="cell.total > 0 ? 0.25 + 0.75 * cell.level : null" [attr.aria-pressed]="pickedDay() === cell.date"
                                [attr.data-date]="cell.date" [tabindex]="cell.date === heatStop() ? 0 : -1" (focus)="heatAt.set(cell.date)"
                                (click)="toggleDay(cell)"><span class="sr-only">{{ said(label(cell.date), cell.total) }}</span></button>
                      } @else { <span class="cell blank"></span> }
                    }
                  }
                </div>
                <div class="row muted legend">{{ t()('stats.rhythm.less') }}
                  @for (level of [0, 0.25, 0.5, 0.75, 1]; track level) { <span class="cell sample" [style.opacity]="0.25 + 0.75 * level"></span> }
                  {{ t()('stats.rhythm.more') }} <span class="cell sample off"></span> {{ t()('stats.rhythm.off') }}</div>
                @if (dayDetail(); as line) { <span class="muted" role="status">{{ line }}</span> }
              }
              @case ('days') {
                <span class="muted">{{ t()('stats.rhythm.weekdays') }}</span>
                <div class="rhythm">
                  @for (bar of weekdayBars(); track bar.index) {
                    <div class="rcol"><span class="rbar" [style.height.px]="bar.height * 40" [style.opacity]="0.35 + 0.65 * bar.height"></span>
                      <span class="muted">{{ names()[bar.index] }}</span><span class="sr-only">{{ said(names()[bar.index], bar.value) }}</span></div>
                  }
                </div>
              }
              @case ('hours') {
                <span class="muted">{{ t()('stats.rhythm.hours') }}</span>
                <div class="rhythm">
                  @for (bar of hourBars(); track bar.index) {
                    <div class="rcol"><span class="rbar" [style.height.px]="bar.height * 40" [style.opacity]="0.35 + 0.65 * bar.height"></span>
                      <span class="muted">{{ bar.index % 6 === 0 ? bar.index : '' }}</span>
                      <span class="sr-only">{{ said(lang.fill(t()('stats.rhythm.hour'), { hour: bar.index }), bar.value) }}</span></div>
                  }
                </div>
              }
            }
            <dl class="facts">
              <div><dt>{{ t()('stats.rhythm.start') }}</dt><dd class="mono">{{ s.avg_start == null ? '—' : minute(s.avg_start) }}</dd></div>
              <div><dt>{{ t()('stats.rhythm.end') }}</dt><dd class="mono">{{ s.avg_end == null ? '—' : minute(s.avg_end) }}</dd></div>
              <div><dt>{{ t()('stats.rhythm.pauses') }}</dt><dd class="mono">{{ hours(s.avg_pauses) }}</dd></div>
              <div><dt>{{ t()('stats.rhythm.best') }}</dt><dd>{{ s.best_day ? label(s.best_day.date) + ' · ' + hours(s.best_day.total) : '—' }}</dd></div>
              <div><dt>{{ t()('stats.rhythm.streak') }}</dt><dd>{{ counted('stats.rhythm.streakDays', s.longest_streak) }}</dd></div>
            </dl>
          </section>

          <section class="card" [pPop]="6">
            <span class="title">{{ t()('stats.export.title') }}</span>
            <span class="muted">{{ t()('stats.export.hint') }}</span>
            <div class="actions export">
              <p-button variant="secondary" size="sm" icon="file-text" [disabled]="store.exporting()" (pressed)="store.exportPeriod('csv')">{{ t()('stats.export.csv') }}</p-button>
              <p-button variant="secondary" size="sm" icon="file-text" [disabled]="store.exporting()" (pressed)="store.exportPeriod('json')">{{ t()('stats.export.json') }}</p-button>
              @if (store.exported(); as path) { <span class="muted mono exported" role="status">{{ lang.fill(t()('stats.export.done'), { path }) }}</span> }
              @if (store.exportUnshown(); as path) { <span class="muted exported" role="alert">{{ lang.fill(t()('stats.export.unshown'), { path }) }}</span> }
            </div>
          </section>
        </div>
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
    /* The export's line stands beside the buttons, growing downwards: above or below them, it would move
       them from under the pointer between two exports. */
    .export { flex-wrap: nowrap; align-items: flex-start; }
    .exported { flex: 1; min-width: 0; overflow-wrap: anywhere; white-space: pre-wrap; padding-top: 2px; }  /* the file's path, spaces kept */
    .body { display: flex; flex-direction: column; gap: var(--space-sm); flex-shrink: 1; min-height: min(var(--scroll-part-min), 100%); padding-right: var(--space-xs); }
    /*
     * Four figures stand in a row where the body is wide enough, else one pair under the other. The
     * layout decides, not a container query: WebKitGTK measures those in zoomed pixels when the
     * desktop's text is larger, and kept four cramped figures in a body too narrow for them.
     */
    .figures { display: flex; flex-wrap: wrap; gap: var(--space-xs); }
    .figures > .pair { flex: 1 1 220px; display: grid; grid-template-columns: 1fr 1fr; gap: var(--space-xs); }
    .figures.two { display: grid; grid-template-columns: repeat(2, 1fr); }
    .figure { gap: 2px; }
    /* A figure such as "1209 / 1256" reads as one: it never breaks across lines. */
    .big { font-size: var(--font-size-lg); font-weight: 700; font-family: var(--font-mono); white-space: nowrap; }
    .up { color: var(--color-status-success); }
    .down { color: var(--color-status-warning); }
    .empty { align-items: center; text-align: center; padding: var(--space-lg); }
    .span { white-space: nowrap; }
    .weeks { position: relative; display: flex; align-items: flex-end; height: 132px; gap: 2px; }
    .weeks.dense { gap: 1px; }
    .goal-line { position: absolute; left: 0; right: 0; border-top: 1px dashed var(--color-accent-text); pointer-events: none; }
    .week { position: relative; flex: 1; min-width: 0; height: 100%; display: flex; flex-direction: column; align-items: center; justify-content: flex-end;
            background: none; border: 0; padding: 0; color: inherit; font: inherit; cursor: pointer; border-radius: var(--radius-xs); }
    .week[aria-pressed="true"] { background: var(--color-bg-raised); }
    .bar { width: min(30px, 70%); min-width: 2px; min-height: 2px; border-radius: 3px 3px 0 0; background: var(--color-text-muted); }
    .dense .bar { border-radius: 1px 1px 0 0; }
    .bar.reached { background: var(--color-accent-fill); }
    .bar.zero { background: var(--color-border-subtle); }
    .value { font-size: var(--font-size-2xs); color: var(--color-text-secondary); }
    .label { height: 22px; line-height: 22px; font-size: var(--font-size-2xs); color: var(--color-text-muted); white-space: nowrap; }
    /*
     * On a dense chart a label starts at its column and runs on under the unlabelled ones after it:
     * the columns keep the labels' strip under their bars, so that no label is drawn over a bar.
     */
    .dense .week { padding-bottom: 22px; }
    .dense .label { position: absolute; left: 0; bottom: 0; }
    .stacked { display: flex; height: 10px; border-radius: 5px; overflow: hidden; }
    .stacked span { flex-basis: 0; }
    ul { display: flex; flex-direction: column; gap: var(--space-2xs); font-size: var(--font-size-sm); }
    .tag { font-size: var(--font-size-2xs); padding: 1px 6px; border-radius: var(--radius-tag); background: var(--color-bg-raised); }
    .meter { height: 3px; border-radius: 2px; background: var(--color-bg-raised); overflow: hidden; margin-top: 2px; }
    .meter span { display: block; height: 100%; background: var(--color-accent-fill); }
    .heat { display: grid; grid-template-columns: 36px repeat(7, 22px); gap: 3px; align-items: center; }
    .initial { font-size: var(--font-size-2xs); color: var(--color-text-muted); text-align: center; }
    .cell { width: 22px; height: 22px; border-radius: 4px; border: 0; padding: 0; background: var(--color-accent-fill); cursor: pointer; }
    .cell.zero { background: var(--color-bg-raised); }
    .cell.off { background: repeating-linear-gradient(45deg, var(--color-bg-raised) 0 3px, var(--color-text-muted) 3px 4px); opacity: 1; }
    .cell.blank { background: var(--color-bg-sunken); cursor: default; }
    .cell.picked { outline: 2px solid var(--color-text-primary); }
    /* Hugging the square, clear of the weekday letters beside it. */
    .cell:focus-visible { outline-offset: 0; }
    .cell.sample { width: 12px; height: 12px; cursor: default; display: inline-block; }
    .legend { gap: 4px; }
    .rhythm { display: flex; align-items: flex-end; gap: 3px; height: 60px; }
    .rcol { flex: 1; display: flex; flex-direction: column; align-items: center; justify-content: flex-end; gap: 2px; font-size: var(--font-size-2xs); }
    .rbar { width: 70%; min-height: 1px; background: var(--color-accent-fill); border-radius: 2px 2px 0 0; }
    .facts { display: grid; grid-template-columns: repeat(auto-fill, minmax(140px, 1fr)); gap: var(--space-xs); margin: 0; font-size: var(--font-size-sm); }
    .facts dt { color: var(--color-text-muted); font-size: var(--font-size-xs); }
    .facts dd { margin: 0; }
  `,
  ],
})
export class StatsTabComponent {
  protected readonly store = inject(StatsStore);
  protected readonly lang = inject(LanguageService);
  protected readonly t = this.lang.t;
  protected readonly hours = formatHours;
  protected readonly whole = formatWholeHours;
  protected readonly minute = formatMinuteOfDay;
  protected readonly delta = deltaText;

  protected readonly view = signal<RhythmView>('grid');
  protected readonly pickedWeek = signal<string | null>(null);
  protected readonly pickedDay = signal<string | null>(null);

  protected readonly stats = this.store.stats;
  protected readonly ranges = computed<Option<StatsPeriod>[]>(() =>
    STATS_RANGES.map((value) => ({ value, label: this.t()(`stats.range.${value}`) })),
  );
  protected readonly views = computed<Option<RhythmView>[]>(() =>
    (['grid', 'days', 'hours'] as const).map((value) => ({ value, label: this.t()(`stats.rhythm.view.${value}`) })),
  );
  protected readonly span = computed(() => {
    const s = this.stats();
    return s ? periodSpan(s.start, s.end, this.lang.language()) : '';
  });
  protected readonly fig = computed(() => figures(this.stats()!));
  protected readonly away = computed(() => absences(this.stats()!, this.lang.language()));
  protected readonly weeks = computed(() => weekBars(this.stats()!));
  private readonly withYears = computed(() => {
    const s = this.stats();
    return s != null && spansYears(s.start, s.end);
  });
  /** The chart's width as drawn; a first guess until it is measured. */
  private readonly chartWidth = signal(480);
  protected readonly chart = computed(() => weekChart(this.weeks(), this.chartWidth(), this.withYears()));
  private readonly weekArea = viewChild<ElementRef<HTMLElement>>('weekArea');
  protected readonly projects = computed(() => projectShares(this.stats()!));
  protected readonly tasks = computed(() => topTasks(this.stats()!));
  protected readonly heat = computed(() => heatWeeks(this.stats()!));
  /** The day of the grid the focus was last on. */
  protected readonly heatAt = signal<string | null>(null);
  /**
   * The grid is one stop of the Tab key, the arrows move within it: on the day the focus was last
   * on, else the picked day, else the first one shown.
   */
  protected readonly heatStop = computed(() => {
    const shown = this.heat().flatMap((row) => row.cells.map((cell) => cell.date).filter((date) => date !== null));
    return [this.heatAt(), this.pickedDay()].find((date) => date != null && shown.includes(date)) ?? shown[0] ?? null;
  });
  protected readonly weekdayBars = computed(() => rhythmBars(this.stats()!.weekdays));
  protected readonly hourBars = computed(() => rhythmBars(this.stats()!.hours));
  protected readonly names = computed(() => weekdayNames(this.lang.language()));
  protected readonly initials = computed(() => this.names().map((n) => n.charAt(0).toUpperCase()));

  protected readonly weekDetail = computed(() => {
    const s = this.stats();
    const start = this.pickedWeek();
    const column = this.chart().columns.find((c) => c.start === start);
    if (!s || !column) return null;
    const days = s.days.filter((d) => d.date >= column.start && d.date <= column.end && d.total > 0).length;
    const parts = [this.weekText(column), this.counted('stats.rhythm.streakDays', days)];
    const goal = this.weeks().goal;
    if (goal > 0) parts.push(this.lang.fill(this.t()('stats.detail.goal'), { percent: Math.round((column.total / goal) * 100) }));
    return parts.join(' · ');
  });

  constructor() {
    // The chart lays its columns out for its width, so it follows the window's.
    effect((onCleanup) => {
      const area = this.weekArea()?.nativeElement;
      if (!area || typeof ResizeObserver === 'undefined') return;
      const observer = new ResizeObserver(() => this.chartWidth.set(area.clientWidth || this.chartWidth()));
      observer.observe(area);
      this.chartWidth.set(area.clientWidth || this.chartWidth());
      onCleanup(() => observer.disconnect());
    });
  }

  protected readonly dayDetail = computed(() => {
    const s = this.stats();
    return s ? dayDetail(s, this.pickedDay(), this.lang.language(), this.t()) : null;
  });

  /** What a screen reader hears for a cell or a column: its label and its time. */
  protected said(label: string, seconds: number): string {
    return labelled(this.t(), label, formatHours(seconds));
  }

  protected counted(key: string, n: number): string {
    return count(this.t(), key, n);
  }

  protected label(date: string): string {
    return dayLabel(date, this.lang.language());
  }

  protected weekText(column: WeekColumn): string {
    return weekLabel(column, this.lang.language(), this.t(), this.withYears());
  }

  protected shortLabel(column: WeekColumn): string {
    const label = column.label;
    if (!label) return '';
    return label.kind === 'year' ? label.year : this.lang.fill(this.t()('stats.weeks.short'), { week: label.number });
  }

  protected toggleWeek(column: WeekColumn): void {
    this.pickedWeek.update((p) => (p === column.start ? null : column.start));
  }

  protected heatKey(e: KeyboardEvent): void {
    const from = (e.target as HTMLElement).closest<HTMLElement>('[data-date]')?.dataset['date'];
    if (!from || hasCommandModifier(e)) return;
    const to = heatMove(this.heat(), from, e.key);
    if (to === null) return;
    e.preventDefault();
    this.heatAt.set(to);
    focusControl((e.currentTarget as HTMLElement).querySelector<HTMLElement>(`[data-date="${to}"]`));
  }

  protected toggleDay(cell: HeatCell): void {
    this.pickedDay.update((p) => (p === cell.date ? null : cell.date));
  }

  protected isOff(cell: HeatCell): boolean {
    return cell.off != null && cell.off !== 'rest';
  }

  protected barHeight(height: number): number {
    return Math.max(2, height * 110);
  }

  protected colour(color: number | null): string {
    return projectColourVar(color);
  }
}
