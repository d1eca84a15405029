import { ChangeDetectionStrategy, Component, computed, ElementRef, inject } from '@angular/core';
import { BadgeComponent, ButtonComponent, IconComponent, refocusOnChange, RollComponent } from '../../ui';
import { formatClock, formatCountdown, formatHm, formatMoment, formatTimeOfDay, localDaysBefore, lotTitle } from '../format';
import { LanguageService } from '../i18n';
import { countdownText } from '../stores/countdown';
import { StopwatchStore } from '../stores/stopwatch-store';
import { launchInfo } from './popover-format';
import { TodayListComponent } from './today-list.component';

@Component({
  selector: 'app-running-view',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [BadgeComponent, ButtonComponent, IconComponent, RollComponent, TodayListComponent],
  template: `
    @if (active(); as status) {
      <div class="clock" [class.paused]="status.state === 'paused'" [class.ringing]="ringing()">
        <span aria-hidden="true"><p-roll [text]="clockText()" /></span>
        <span class="sr-only">{{ lang.fill(t()('running.clock'), { duration: hm(store.clockSeconds()) }) }}</span>
      </div>
      <div class="title" [attr.title]="title()">{{ title() }}</div>
      @if (badgeText()) { <p-badge class="lot-badge" [text]="badgeText()" size="lg" /> }
      @if (status.state === 'paused') {
        <div class="line"><p-icon name="pause" />{{ lang.fill(t()('running.pausedSince'), { time: timeOf(status.since) }) }}</div>
      }
      <div class="line launch" [attr.title]="launchText()">
        @if (launch().assistant) { <p-icon name="term" /> }
        <span>{{ launchText() }}</span>
      </div>

      @if (store.countdown(); as cd) {
        <div class="countdown" [class.ringing]="cd.ringing">
          <div class="bar" role="progressbar" aria-valuemin="0" aria-valuemax="100" [attr.aria-valuenow]="percent()"
               [attr.aria-label]="lang.fill(t()('running.timer.label'), { percent: percent() })">
            <span class="fill" [style.width.%]="percent()"></span>
          </div>
          <div class="range">
            <span>{{ cd.startText ?? '…' }} → {{ untilWhen() ?? '…' }}</span>
            <span>{{ countdownLine() }}</span>
          </div>
          @if (cd.ringing) {
            <div class="done" role="status">
              <strong>{{ t()('running.timer.doneTitle') }}</strong>
              <span>{{ doneText() }}</span>
            </div>
          }
        </div>
      }

      <div class="actions">
        <p-button class="stop" variant="primary" icon="stop" [kbd]="t()('keys.stop')" [disabled]="store.busy()" (pressed)="store.stop()">
          {{ t()('running.stop') }}
        </p-button>
        @if (ringing()) {
          <p-button variant="ghost" icon="plus" [ariaLabel]="t()('running.timer.extendLabel')" [disabled]="store.busy()"
                    (pressed)="store.extendTimer(15)">{{ t()('running.timer.extend') }}</p-button>
        } @else {
          <!-- One button for both, so that the focus stays on it: Enter after Pause resumes. -->
          <p-button class="toggle" variant="ghost" [icon]="status.state === 'paused' ? 'play' : 'pause'" [disabled]="store.busy()"
                    (pressed)="status.state === 'paused' ? store.resume() : store.pause()">
            {{ t()(status.state === 'paused' ? 'running.resume' : 'running.pause') }}
          </p-button>
        }
        <p-button variant="ghost" icon="swap" [ariaLabel]="t()('running.switch')" [attr.title]="t()('running.switch')"
                  [disabled]="store.busy()" (pressed)="store.openSwitch()" />
      </div>
      @if (ringing()) {
        <button type="button" class="continue" [disabled]="store.busy()" (click)="store.clearTimer()">
          {{ t()('running.timer.continue') }}
        </button>
      }
      <app-today-list />
    }
  `,
  styles: `
    /* Every line keeps its height: today's list alone gives way, down to its least. */
    :host { display: flex; flex-direction: column; gap: var(--space-xs); flex: 1 0 auto; }
    :host > * { flex-shrink: 0; }
    .clock {
      font-family: var(--font-mono); font-size: var(--font-size-display); font-weight: 500; line-height: 1.1;
      letter-spacing: -0.02em; text-align: center; margin-top: var(--space-xs);
    }
    .clock.paused { color: var(--color-text-tertiary); }
    .clock.ringing { color: var(--color-status-warning); }
    .title { font-size: var(--font-size-title); font-weight: 700; text-align: center; white-space: nowrap; overflow: hidden; text-overflow: ellipsis; }
    .lot-badge { align-self: center; max-width: 100%; font-family: var(--font-mono); }
    .line {
      display: flex; align-items: center; justify-content: center; gap: 6px; font-size: var(--font-size-xs);
      color: var(--color-text-muted); white-space: nowrap; overflow: hidden; text-overflow: ellipsis; min-width: 0;
    }
    .launch span { overflow: hidden; text-overflow: ellipsis; white-space: pre; }  /* the folder's own spaces */
    .countdown { display: flex; flex-direction: column; gap: 6px; }
    .bar { height: 6px; border-radius: var(--radius-full); background: var(--color-bg-raised); overflow: hidden; }
    .fill { display: block; height: 100%; background: var(--color-accent-fill); transition: width var(--transition-base); }
    .range { display: flex; justify-content: space-between; gap: var(--space-xs); font-family: var(--font-mono); font-size: var(--font-size-2xs); color: var(--color-text-muted); }
    .countdown.ringing .fill { background: var(--color-status-warning); }
    .countdown.ringing .range { color: var(--color-status-warning); }
    .done {
      display: flex; flex-direction: column; gap: 2px; padding: var(--space-xs) var(--space-sm); border-radius: var(--radius-control);
      border: 1px solid var(--color-status-warning); background: color-mix(in srgb, var(--color-status-warning) 12%, transparent);
      font-size: var(--font-size-sm);
    }
    /*
     * Three buttons and a key hint share 308 px: narrower padding keeps every label whole. In a
     * narrower window no button gets narrower than its longest word: those that no longer fit
     * beside Stop go to a line under it.
     */
    .actions { display: flex; flex-wrap: wrap; gap: var(--space-xs); margin-top: var(--space-xs); --button-padding: var(--space-sm); }
    .actions p-button { flex: 1 0 auto; }
    .actions p-button:last-child { flex: none; }
    .actions .stop { flex: 1000 0 0; min-width: min-content; }
    .continue {
      align-self: center; border: none; background: none; color: var(--color-text-tertiary); font: inherit;
      font-size: var(--font-size-sm); cursor: pointer; text-decoration: underline; text-underline-offset: 3px;
    }
    .continue:hover:not(:disabled) { color: var(--color-text-primary); }
    .continue:disabled { opacity: var(--opacity-disabled); cursor: default; }
    app-today-list { margin-top: var(--space-sm); flex-grow: 1; }
  `,
})
export class RunningViewComponent {
  protected readonly lang = inject(LanguageService);
  protected readonly t = this.lang.t;
  protected readonly store = inject(StopwatchStore);

  protected readonly hm = formatHm;
  protected readonly timeOf = formatTimeOfDay;

  protected readonly active = computed(() => {
    const status = this.store.snapshot()?.status;
    return status && status.state !== 'idle' ? status : null;
  });
  protected readonly ringing = computed(() => this.store.countdown()?.ringing ?? false);
  private readonly host: ElementRef<HTMLElement> = inject(ElementRef);

  constructor() {
    // "+ 15 min" and "Keep going without an end" go once the countdown no longer rings: Pause
    // takes their place under the focus, else Enter pressed again would reach the page.
    refocusOnChange(this.ringing, (now, before) =>
      before === true && !now ? this.host.nativeElement.querySelector('.actions .toggle button') : null,
    );
  }
  protected readonly title = computed(() => {
    const status = this.active();
    return status ? lotTitle(status.lot) : '';
  });
  private readonly ids = computed(() => {
    const lot = this.active()?.lot;
    if (!lot) return '';
    const parts: string[] = [];
    if (lot.parent_monday_id) parts.push(this.lang.fill(this.t()('running.parent'), { id: lot.parent_monday_id }));
    if (lot.subtask_monday_id) parts.push(this.lang.fill(this.t()('running.subtaskId'), { id: lot.subtask_monday_id }));
    return parts.join(' · ');
  });
  protected readonly badgeText = computed(() =>
    [this.active()?.lot.subtask ?? '', this.ids()].filter((p) => p !== '').join(' · '),
  );
  protected readonly clockText = computed(() => {
    const cd = this.store.countdown();
    return cd ? countdownText(cd) : formatClock(this.store.clockSeconds());
  });
  protected readonly percent = computed(() => Math.round((this.store.countdown()?.progress ?? 0) * 100));
  protected readonly countdownLine = computed(() => {
    const cd = this.store.countdown();
    if (!cd) return '';
    const elapsed = formatCountdown(this.store.clockSeconds());
    if (cd.paused) return this.lang.fill(this.t()('running.timer.paused'), { elapsed });
    if (cd.ringing) return this.lang.fill(this.t()('running.timer.ringAt'), { time: this.untilWhen() ?? '' });
    return this.lang.fill(this.t()('running.timer.rings'), { time: this.untilWhen() ?? '', elapsed });
  });
  /** The planned stop, with its day when that was not today (a lot left running overnight). */
  protected readonly untilWhen = computed(() => {
    const until = this.store.countdown()?.until;
    return until == null ? null : formatMoment(until, this.store.nowSeconds(), this.t(), this.lang.language());
  });
  protected readonly doneText = computed(() => {
    const until = this.store.countdown()?.until;
    if (until == null) return '';
    return localDaysBefore(until, this.store.nowSeconds()) > 0
      ? this.lang.fill(this.t()('running.timer.doneTextOn'), { when: this.untilWhen() ?? '' })
      : this.lang.fill(this.t()('running.timer.doneText'), { time: this.untilWhen() ?? '' });
  });
  protected readonly launch = computed(() => {
    const status = this.active()!;
    const start = status.state === 'running' ? status.since : status.since - status.duration;
    return launchInfo(status.launched_by, start, status.workdir, this.store.snapshot()?.home ?? '');
  });
  protected readonly launchText = computed(() => {
    const info = this.launch();
    const text = this.lang.fill(this.t()(info.key), { time: formatTimeOfDay(info.start) });
    return info.folder ? `${text} · ${info.folder}` : text;
  });
}
