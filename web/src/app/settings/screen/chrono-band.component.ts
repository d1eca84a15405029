import { ChangeDetectionStrategy, Component, computed, DestroyRef, ElementRef, inject, output } from '@angular/core';
import { AlertComponent, BadgeComponent, ButtonComponent, refocusOnChange } from '../../../ui';
import { BridgeError, isStaleCode } from '../../bridge/bridge-error';
import { formatClock, formatCountdown, formatHm, formatMoment, lotTitle } from '../../format';
import { errorText, LanguageService } from '../../i18n';
import { ScreenService } from '../../services/screen.service';
import { countdownText } from '../../stores/countdown';
import { StopwatchStore } from '../../stores/stopwatch-store';

export interface BandView {
  clock: string;
  over: boolean;
  title: string;
  subtask: string | null;
  paused: boolean;
  ringing: boolean;
  /** With a countdown: the end time (when set), the remaining and the elapsed times. */
  timer: { untilText: string | null; remaining: string; elapsed: string } | null;
}

/** The running lot, in one line above the settings content. */
@Component({
  selector: 'app-chrono-band',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [AlertComponent, BadgeComponent, ButtonComponent],
  host: { role: 'region', '[attr.aria-label]': "t()('settings.band')" },
  template: `
    @if (view(); as v) {
      <span class="clock" [class.paused]="v.paused" [class.over]="v.over">
        <span aria-hidden="true">{{ v.clock }}</span>
        <span class="sr-only">{{ lang.fill(t()('running.clock'), { duration: hm(store.clockSeconds()) }) }}</span>
      </span>
      <span class="title" [attr.title]="v.title">{{ v.title }}</span>
      @if (v.subtask) { <p-badge [text]="v.subtask" /> }
      @if (v.timer; as timer) {
        <span class="timer" [attr.title]="timerTitle()">{{ timerText() }}</span>
      }
      <span class="buttons">
      @if (v.ringing) {
        <p-button size="sm" variant="ghost" [disabled]="store.busy()" (pressed)="act('extend')">{{ t()('running.timer.extend') }}</p-button>
      }
      <p-button class="stop" size="sm" variant="ghost" icon="stop" [disabled]="store.busy()" (pressed)="act('stop')">{{ t()('running.stop') }}</p-button>
      <!-- One button for both, so that the focus stays on it: Enter after Pause resumes. -->
      <p-button size="sm" variant="ghost" [icon]="v.paused ? 'play' : 'pause'" [disabled]="store.busy()"
                (pressed)="act(v.paused ? 'resume' : 'pause')">{{ t()(v.paused ? 'running.resume' : 'running.pause') }}</p-button>
      <p-button size="sm" variant="ghost" icon="swap" [disabled]="store.busy()" (pressed)="switchLot()">{{ t()('running.switch') }}</p-button>
      <p-button size="sm" variant="ghost" [disabled]="store.busy()" (pressed)="closeDay.emit()">{{ t()('day.close.open') }}</p-button>
      </span>
      @if (refusal(); as error) {
        <!-- One that greys the stopwatch (the database) is retried, as the popover does, not dismissed. -->
        <p-alert class="refusal" [actionLabel]="t()(stale(error) ? 'error.retry' : 'settings.dismiss')"
                 (action)="stale(error) ? store.reload() : store.dismissRefusal('band')">{{ refusalText(error) }}</p-alert>
      }
    }
  `,
  styles: `
    :host {
      display: flex; flex-wrap: wrap; align-items: center; gap: 2px var(--space-xs); min-height: 30px; flex-shrink: 0; padding: 3px var(--space-md);
      border-bottom: 1px solid var(--color-border-subtle); background: var(--color-bg-surface); font-size: var(--font-size-sm); min-width: 0;
    }
    .clock { font-family: var(--font-mono); font-weight: 500; }
    .clock.paused { color: var(--color-text-tertiary); }
    .clock.over { color: var(--color-status-warning); }
    /* The title takes what the rest leaves, down to a few letters; past that the buttons go under. */
    .title { flex: 1 1 0; font-weight: 700; white-space: nowrap; overflow: hidden; text-overflow: ellipsis; min-width: 4em; }
    .timer { font-family: var(--font-mono); color: var(--color-text-secondary); white-space: nowrap; }
    .refusal { flex: 1 1 100%; margin: 2px 0 var(--space-2xs); }
    .buttons { display: flex; gap: var(--space-xs); margin-left: auto; flex-shrink: 0; }
    .clock, .timer { flex-shrink: 0; }
    p-badge { flex-shrink: 0; max-width: 25%; }
  `,
})
export class ChronoBandComponent {
  protected readonly lang = inject(LanguageService);
  protected readonly t = this.lang.t;
  protected readonly store = inject(StopwatchStore);
  private readonly screen = inject(ScreenService);
  private readonly host: ElementRef<HTMLElement> = inject(ElementRef);

  readonly closeDay = output<void>();
  /** The refusal of the band's last press, told here only, over whichever tab shows. */
  protected readonly refusal = computed(() => this.store.refusalFor('band'));

  protected readonly hm = formatHm;

  protected readonly view = computed<BandView | null>(() => {
    const status = this.store.snapshot()?.status;
    if (!status || status.state === 'idle') return null;
    const countdown = this.store.countdown();
    return {
      clock: countdown ? countdownText(countdown) : formatClock(this.store.clockSeconds()),
      over: countdown?.ringing ?? false,
      title: lotTitle(status.lot),
      subtask: status.lot.subtask,
      paused: status.state === 'paused',
      ringing: countdown?.ringing ?? false,
      timer: countdown
        ? {
            untilText:
              countdown.until == null ? null : formatMoment(countdown.until, this.store.nowSeconds(), this.t(), this.lang.language()),
            remaining: formatCountdown(countdown.remaining),
            elapsed: formatCountdown(this.store.clockSeconds()),
          }
        : null,
    };
  });

  protected readonly timerText = computed(() => {
    const v = this.view();
    const timer = v?.timer;
    if (!v || !timer) return '';
    if (v.ringing) return `→ ${timer.untilText ?? ''}`;
    if (timer.untilText != null) return `→ ${timer.untilText} · ${timer.remaining}`;
    return timer.remaining;
  });

  protected readonly timerTitle = computed(() => {
    const v = this.view();
    const timer = v?.timer;
    if (!v || !timer) return null;
    if (v.ringing) return this.lang.fill(this.t()('running.timer.ringAt'), { time: timer.untilText ?? '' });
    if (timer.untilText != null) {
      return this.lang.fill(this.t()('running.timer.rings'), { time: timer.untilText, elapsed: timer.elapsed });
    }
    return this.lang.fill(this.t()('running.timer.paused'), { elapsed: timer.elapsed });
  });

  constructor() {
    // "+ 15 min" goes once the countdown no longer rings: Stop, now first in its place, takes the focus.
    refocusOnChange(
      () => this.view()?.ringing ?? false,
      (now, before) => (before === true && !now ? this.host.nativeElement.querySelector('p-button.stop button') : null),
    );
    inject(DestroyRef).onDestroy(() => this.store.placeGone('band'));
  }

  protected act(press: 'stop' | 'pause' | 'resume' | 'extend'): Promise<void> {
    return press === 'extend' ? this.store.extendTimer(15, 'band') : this.store[press]('band');
  }

  protected stale(error: BridgeError): boolean {
    return isStaleCode(error.code);
  }

  protected refusalText(error: BridgeError): string {
    return errorText(error, this.t());
  }

  protected switchLot(): void {
    this.store.openSwitch();
    void this.screen.closeSettings();
  }
}
