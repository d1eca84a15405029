import { afterRenderEffect, ChangeDetectionStrategy, Component, computed, ElementRef, inject } from '@angular/core';
import {
  BadgeComponent, ButtonComponent, IconComponent, KeepFocusDirective, refocusOnChange, ScrollFadeDirective, sendOnce,
} from '../../../ui';
import type { DayReport, DayStatus, PlannedPause } from '../../bridge/wire';
import { formatHm, formatTimeOfDay } from '../../format';
import { LanguageService, Translate, fill } from '../../i18n';
import { StopwatchStore } from '../../stores/stopwatch-store';
import { DayStore } from '../stores';
import { breakdownGroups, coloured } from './breakdown';
import { chosenColors } from './day-format';
import { takeEscapeFirst } from './escape';
import { WorkBreakdownComponent } from './work-breakdown.component';

export type ClosingStep = 'close' | 'declare' | 'done';

export function closingStep(status: DayStatus | null | undefined): ClosingStep {
  if (status === 'closed' || status === 'to_redeclare') return 'declare';
  if (status === 'declared') return 'done';
  return 'close';
}

/**
 * The line that says whether the rounded lines add up to the tracked time. It warns only when the
 * two figures read differently: without a step each line goes to its nearest minute, so a few
 * seconds apart is the rule, not a fault. The matching line is written from the figures as shown
 * (whole minutes), so that its sum reads right too.
 */
export function checkLine(report: DayReport, t: Translate): { ok: boolean; text: string } | null {
  if (report.start == null || report.end == null) return null;
  const lines = formatHm(report.lines_total);
  if (lines === formatHm(report.total)) {
    const minutes = (seconds: number) => Math.floor(Math.max(0, seconds) / 60) * 60;
    const pauses = minutes(report.pauses);
    return { ok: true, text: fill(t('day.close.matches'), { span: formatHm(pauses + minutes(report.lines_total)), pauses: formatHm(pauses), total: lines }) };
  }
  const values = { step: report.rounding_minutes, lines, total: formatHm(report.total) };
  return { ok: false, text: fill(t(report.rounding_minutes >= 1 ? 'day.close.rounded' : 'day.close.roundedMinute'), values) };
}

/**
 * Where closing now ends the running lot that began at `openStart`: where the planned break under
 * way began (with the breaks touching it before, which are applied as one), or null for now.
 * A break still to come, or one already applied (the lot then began at its end), changes nothing.
 */
export function closingEnd(openStart: number | null, planned: readonly PlannedPause[], now: number): number | null {
  const begun = planned.filter((p) => p.from < now).sort((a, b) => a.from - b.from);
  let start = begun.at(-1)?.from ?? null;
  for (let i = begun.length - 2; i >= 0 && begun[i].to === start; i--) start = begun[i].from;
  return openStart != null && start != null && openStart < start ? start : null;
}

/** Today's rounded report as it will be entered elsewhere, and the steps close, copy, entered. */
@Component({
  selector: 'app-day-summary',
  changeDetection: ChangeDetectionStrategy.OnPush,
  host: { class: 'scroll-y' },
  imports: [BadgeComponent, ButtonComponent, IconComponent, KeepFocusDirective, ScrollFadeDirective, WorkBreakdownComponent],
  template: `
    <div class="top">
      <button type="button" class="back" [attr.aria-label]="t()('day.close.backLabel')" (click)="day.showList()">
        <span aria-hidden="true">‹</span> {{ t()('day.close.back') }}
      </button>
    </div>
    @if (!report()) {
      <p class="status" role="status">{{ t()('day.close.loading') }}</p>
    } @else if (report()!.summary === '') {
      <p class="status">{{ t()('day.close.nothing') }}</p>
    } @else {
      <div class="body" pScrollFade tabindex="0">
        <div class="tiles">
          @for (pair of tilePairs(); track $index) {
            <div class="pair">
              @for (tile of pair; track tile.key) {
                <div class="tile" [class]="tile.tone">
                  <span class="tile-label">{{ t()(tile.key) }}</span><span class="tile-value">{{ tile.value }}</span>
                </div>
              }
            </div>
          }
        </div>
        <h3>{{ t()('day.close.breakdown') }}</h3>
        <app-work-breakdown [groups]="groups()" [shares]="true" />
        @if (check(); as c) {
          <p class="check" [class.ok]="c.ok"><p-icon [name]="c.ok ? 'check' : 'info'" /> {{ c.text }}</p>
        }
        @if (changes().length > 0) {
          <div class="changes" role="status">
            <strong>{{ t()('day.close.changes') }}</strong>
            @for (change of changes(); track $index) { <span>{{ change }}</span> }
          </div>
        }
        <h3>{{ t()('day.close.ready') }}</h3>
        <pre class="summary">{{ report()!.summary }}</pre>
      </div>
      @if (day.confirming()) {
        <div class="confirm" role="alertdialog" aria-labelledby="close-title" pKeepFocus>
          <strong id="close-title">{{ t()('day.close.confirmTitle') }}</strong>
          <p>{{ t()('day.close.confirmBody') }}@if (stops(); as text) { {{ ' ' + text }} }</p>
          <div class="actions">
            <p-button class="cancel" variant="ghost" [compact]="true" (pressed)="day.cancelClose()">{{ t()('day.cancel') }}</p-button>
            <p-button variant="danger" [compact]="true" [disabled]="day.busy() || sending.pending()" (pressed)="closeDay()">{{ t()('day.close.confirm') }}</p-button>
          </div>
        </div>
      } @else {
        <div class="actions">
          <p-button [variant]="step() === 'done' ? 'primary' : 'secondary'" [icon]="day.copied() ? 'check' : 'copy'" (pressed)="day.copy()">
            {{ t()(day.copied() ? 'day.close.copied' : 'day.close.copy') }}
          </p-button>
          @switch (step()) {
            @case ('close') {
              <p-button variant="primary" [disabled]="day.busy()" (pressed)="day.askClose()">{{ t()('day.close.close') }}</p-button>
            }
            @case ('declare') {
              <p-button variant="primary" icon="check" [disabled]="day.busy() || sending.pending()" (pressed)="declare()">{{ t()('day.close.declare') }}</p-button>
            }
            @case ('done') {
              <p-badge tone="success" size="lg" icon="check" [text]="t()('day.close.done')" />
            }
          }
        </div>
      }
      <p class="hint">{{ t()('day.close.hint') }}</p>
      <span class="sr-only" aria-live="polite">{{ day.copied() ? t()('day.close.copied') : '' }}</span>
    }
  `,
  styles: `
    /*
     * In a page too short for the summary and the steps around it, the pane scrolls as a whole and
     * the summary keeps a height that reads, at most what the pane shows. Its padding keeps the
     * rings of the controls at its edges inside what it clips, the summary's too (which reaches
     * 4 px into the sides for the rings of its own controls).
     */
    :host { display: flex; flex-direction: column; gap: var(--space-sm); min-height: 0; flex: 1; padding: 4px 8px; margin: -4px -8px; }
    :host > * { flex-shrink: 0; }
    .back { border: none; background: none; color: var(--color-text-secondary); font: inherit; font-size: var(--font-size-sm); cursor: pointer; padding: 2px 0; }
    .back:hover { color: var(--color-text-primary); }
    .status { color: var(--color-text-secondary); font-size: var(--font-size-sm); }
    .body { flex: 1 1 0; min-height: min(var(--scroll-part-min), 100%); overflow-y: auto; display: flex; flex-direction: column; gap: var(--space-sm); }
    /*
     * The four tiles stand in a row while each pair has room for its words, else one pair under the
     * other. The layout decides, not a container query: WebKitGTK measures those in zoomed pixels
     * when the desktop's text is larger, and would keep four tiles in a pane too narrow for them.
     */
    .tiles { display: flex; flex-wrap: wrap; gap: var(--space-xs); }
    .pair { flex: 1 1 0; min-width: max-content; display: grid; grid-template-columns: 1fr 1fr; gap: var(--space-xs); }
    .tile { display: flex; flex-direction: column; gap: 2px; padding: var(--space-xs) var(--space-sm); border-radius: var(--radius-md); background: var(--color-bg-surface); }
    .tile-label { font-size: var(--font-size-2xs); text-transform: uppercase; letter-spacing: 0.08em; color: var(--color-text-muted); }
    .tile-value { font-family: var(--font-mono); font-weight: 500; white-space: nowrap; }
    .tile.warning .tile-value { color: var(--color-status-warning); }
    .tile.success .tile-value { color: var(--color-text-success); }
    h3 { margin: var(--space-xs) 0 0; font-size: var(--font-size-sm); color: var(--color-text-secondary); }
    .check { margin: 0; font-size: var(--font-size-xs); color: var(--color-status-warning); display: flex; gap: 6px; align-items: center; }
    .check.ok { color: var(--color-text-success); }
    .changes { display: flex; flex-direction: column; gap: 2px; padding: var(--space-xs) var(--space-sm); border-radius: var(--radius-md); border: 1px solid var(--color-status-warning); font-size: var(--font-size-sm); }
    .summary { margin: 0; padding: var(--space-sm); border-radius: var(--radius-md); background: var(--color-bg-sunken); font-family: var(--font-mono); font-size: var(--font-size-xs); white-space: pre-wrap; }
    .actions { display: flex; gap: var(--space-xs); align-items: center; }
    .confirm { display: flex; flex-direction: column; gap: var(--space-xs); padding: var(--space-sm); border-radius: var(--radius-md); border: 1px solid var(--color-border-default); background: var(--color-bg-raised); }
    .confirm p { margin: 0; font-size: var(--font-size-sm); }
    .hint { margin: 0; font-size: var(--font-size-xs); color: var(--color-text-muted); }
  `,
})
export class DaySummaryComponent {
  protected readonly lang = inject(LanguageService);
  protected readonly t = this.lang.t;
  protected readonly day = inject(DayStore);
  private readonly stopwatch = inject(StopwatchStore);
  /** Closing and declaring: a press before the answer shows sends nothing. */
  protected readonly sending = sendOnce();

  protected readonly report = this.day.closing;
  protected readonly step = computed(() =>
    closingStep(this.stopwatch.snapshot()?.today.status ?? this.report()?.status ?? 'open'),
  );
  protected readonly running = computed(() => this.stopwatch.snapshot()?.status.state === 'running');
  /** What the confirmation says of the running lot: it stops now, or where the break under way began. */
  protected readonly stops = computed(() => {
    const today = this.stopwatch.snapshot()?.today;
    if (!this.running() || !today) return null;
    const open = today.entries.find((e) => e.end == null && !e.removed);
    const end = closingEnd(open?.start ?? null, today.planned_pauses, this.stopwatch.nowSeconds());
    return end == null ? this.t()('day.close.confirmStops') : fill(this.t()('day.close.confirmStopsAt'), { time: formatTimeOfDay(end) });
  });

  protected readonly tiles = computed(() => {
    const r = this.report();
    if (!r) return [];
    const time = (t: number | null) => (t == null ? '—' : formatTimeOfDay(t));
    return [
      { key: 'day.close.start', value: time(r.start), tone: '' },
      { key: 'day.close.end', value: time(r.end), tone: '' },
      { key: 'day.close.pauses', value: formatHm(r.pauses), tone: 'warning' },
      { key: 'day.close.total', value: formatHm(r.total), tone: 'success' },
    ];
  });
  protected readonly tilePairs = computed(() => [this.tiles().slice(0, 2), this.tiles().slice(2)]);

  protected readonly groups = computed(() => {
    const r = this.report();
    if (!r) return [];
    return coloured(breakdownGroups(r), chosenColors(this.stopwatch.snapshot()?.today.entries ?? []));
  });

  protected readonly check = computed(() => {
    const r = this.report();
    return r ? checkLine(r, this.t()) : null;
  });

  protected readonly changes = computed(() => {
    const t = this.t();
    return (this.report()?.changes ?? []).map((c) => {
      const values = { parent: c.monday_id, subtask: c.subtask, from: formatHm(c.from), to: formatHm(c.to) };
      return fill(t(c.monday_id !== '' ? 'day.close.change' : 'day.close.changeNamed'), values);
    });
  });

  constructor() {
    // The question opens on its safe choice; once it closes (cancelled, or the day closed) the
    // focus goes to the step's button in its place, and to the next step's when a step is done.
    const host = inject<ElementRef<HTMLElement>>(ElementRef).nativeElement;
    refocusOnChange(() => (this.day.confirming() ? 'asking' : this.step()), (now, before) => {
      if (before === undefined) return null;
      return now === 'asking' ? host.querySelector('.confirm .cancel button') : [...host.querySelectorAll('.actions button')].pop();
    });
    // The question stands where the step's buttons were and reaches further down: in a short pane
    // it is scrolled into view, down to the Cancel that holds the focus.
    afterRenderEffect(() => {
      if (!this.day.confirming()) return;
      for (const part of ['.confirm', '.confirm .cancel button']) host.querySelector(part)?.scrollIntoView({ block: 'nearest' });
    });
    takeEscapeFirst(() => {
      if (!this.day.confirming()) return false;
      this.day.cancelClose();
      return true;
    });
  }

  protected closeDay(): Promise<void> {
    return this.sending.send(() => this.day.closeDay(this.running()));
  }

  protected declare(): Promise<void> {
    return this.sending.send(() => this.day.declare());
  }
}
