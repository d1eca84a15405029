import { ChangeDetectionStrategy, Component, computed, inject, input, output } from '@angular/core';
import type { PauseSpan } from '../../bridge/wire';
import { formatHm, formatTimeOfDay, lotTitle } from '../../format';
import { LanguageService } from '../../i18n';
import { projectColourVar } from '../../popover/project-dot';
import { TimelineEntry, timelineOf } from './timeline';

/** Today's work on an hour scale; a pure view of its inputs. */
@Component({
  selector: 'app-day-timeline',
  changeDetection: ChangeDetectionStrategy.OnPush,
  host: { role: 'img', '[attr.aria-label]': 'label()' },
  template: `
    <div class="plot" aria-hidden="true">
      @for (tick of line().ticks; track tick.hour; let first = $first; let last = $last) {
        <span class="guide" [style.left.%]="tick.left"></span>
        <span class="tick" [class.first]="first" [class.last]="last" [style.left.%]="tick.left">{{ tick.label }}</span>
      }
      <div class="track">
        @if (line().empty) { <span class="empty">{{ t()('day.timeline.empty') }}</span> }
        @for (bar of line().bars; track bar.id) {
          <span class="bar" [class.hovered]="bar.id === hovered()" [class.clip-start]="bar.clippedStart" [class.clip-end]="bar.clippedEnd"
                [style.left.%]="bar.left" [style.width.%]="bar.width" [style.top.%]="(bar.lane / bar.lanes) * 100"
                [style.height.%]="100 / bar.lanes" [style.background]="colour(bar.color)"
                (mouseenter)="hover.emit(bar.id)" (mouseleave)="hover.emit(null)">
            @if (bar.wide) { <span class="bar-label">{{ bar.lot.parent_monday_id ? (bar.lot.subtask ?? '') : title(bar.lot) }}</span> }
          </span>
        }
        <!-- After the bars, so that a break inside a lot's bar (a pause, then a resume) shows and takes the click. -->
        @for (pause of line().pauses; track $index) {
          @if (pause.key !== null) {
            <button type="button" class="pause" tabindex="-1" [style.left.%]="pause.left" [style.width.%]="pause.width"
                    [attr.title]="pauseTitle(pause.from!, pause.to!, pause.seconds)" (click)="pausePicked.emit(pause.key)">
              @if (pause.wide) { {{ t()('day.timeline.pause') }} }
            </button>
          } @else if (pause.wide) {
            <span class="pause plain" [style.left.%]="pause.left" [style.width.%]="pause.width">{{ t()('day.timeline.pause') }}</span>
          }
        }
        @if (line().nowLeft; as now) {
          <span class="now" [style.left.%]="now"></span>
          <span class="live" [class.after]="now < 30" [style.left.%]="now">{{ t()('day.live') }}</span>
        }
      </div>
    </div>
    @if (line().empty) {
      <p class="hint">{{ t()('day.timeline.hint') }}</p>
    } @else {
      <div class="legend" aria-hidden="true">
        @for (item of line().legend; track item.key) {
          <span class="item"><span class="swatch" [style.background]="colour(item.color)"></span>{{ item.title }}</span>
        }
        @if (line().pauses.length > 0) {
          <span class="item"><span class="swatch dashed"></span>{{ lang.fill(t()('day.timeline.pauseTotal'), { duration: hm(line().pauseSeconds) }) }}</span>
        }
      </div>
    }
  `,
  styles: `
    :host { display: block; padding: var(--space-sm); border: 1px solid var(--color-border-subtle); border-radius: var(--radius-md); background: var(--color-bg-surface); }
    .plot { position: relative; height: 86px; }
    .guide { position: absolute; top: 18px; bottom: 0; width: 1px; background: var(--color-border-subtle); }
    .tick { position: absolute; top: 0; transform: translateX(-50%); font-family: var(--font-mono); font-size: var(--font-size-2xs); color: var(--color-text-muted); }
    .tick.first { transform: none; }
    .tick.last { transform: translateX(-100%); }
    .track { position: absolute; left: 0; right: 0; top: 34px; height: 30px; border-bottom: 1px solid var(--color-border-default); }
    .empty { position: absolute; inset: 0; display: flex; align-items: center; justify-content: center; font-size: var(--font-size-xs); color: var(--color-text-muted); }
    .bar {
      position: absolute; min-width: 4px; box-sizing: border-box; border-radius: 4px; overflow: hidden;
      display: flex; align-items: center; padding: 0 4px; font-size: var(--font-size-2xs); color: var(--color-text-on-accent);
    }
    .bar.clip-start { border-top-left-radius: 0; border-bottom-left-radius: 0; }
    .bar.clip-end { border-top-right-radius: 0; border-bottom-right-radius: 0; }
    .bar.hovered { outline: 2px solid var(--color-text-primary); outline-offset: 1px; }
    .bar-label { white-space: nowrap; overflow: hidden; text-overflow: ellipsis; }
    /*
     * A break cuts the bar with the card's own background; where that is too close to a pale bar (the
     * light theme), the dashes in the text colour still set the break apart.
     */
    .pause {
      position: absolute; top: 0; bottom: 0; border: 1px dashed var(--color-text-primary); border-radius: 4px; background: var(--color-bg-surface);
      font: inherit; font-size: var(--font-size-2xs); color: var(--color-text-secondary); padding: 0; cursor: pointer; overflow: hidden;
    }
    .pause.plain { cursor: default; display: flex; align-items: center; justify-content: center; }
    .now { position: absolute; top: -6px; bottom: -6px; width: 2px; background: var(--color-status-danger); }
    .live { position: absolute; top: -20px; transform: translateX(-100%); font-size: var(--font-size-2xs); color: var(--color-text-danger); white-space: nowrap; padding: 0 4px; }
    .live.after { transform: none; }
    .hint { margin: var(--space-xs) 0 0; font-size: var(--font-size-xs); color: var(--color-text-muted); }
    .legend { display: flex; flex-wrap: wrap; gap: var(--space-xs) var(--space-sm); margin-top: var(--space-xs); font-size: var(--font-size-xs); color: var(--color-text-secondary); }
    .item { display: inline-flex; align-items: center; gap: 4px; }
    .swatch { width: 9px; height: 9px; border-radius: 2px; }
    .swatch.dashed { border: 1px dashed var(--color-text-primary); }
  `,
})
export class DayTimelineComponent {
  protected readonly lang = inject(LanguageService);
  protected readonly t = this.lang.t;

  readonly entries = input.required<TimelineEntry[]>();
  readonly date = input.required<string>();
  readonly now = input.required<number>();
  readonly hovered = input<number | null>(null);
  readonly pauseSpans = input<PauseSpan[] | undefined>(undefined);
  readonly hover = output<number | null>();
  readonly pausePicked = output<number>();

  protected readonly line = computed(() => timelineOf(this.entries(), this.date(), this.now(), this.pauseSpans()));
  protected readonly hm = formatHm;
  protected readonly title = lotTitle;
  protected readonly colour = projectColourVar;

  protected readonly label = computed(() => {
    const t = this.t();
    const fill = this.lang.fill;
    const entries = [...this.entries()].sort((a, b) => a.start - b.start);
    if (entries.length === 0) return `${t('day.timeline')}. ${t('day.timeline.empty')}`;
    const parts = entries.map((e) =>
      e.end == null
        ? fill(t('day.timeline.sessionOpen'), { lot: lotTitle(e.lot), from: formatTimeOfDay(e.start) })
        : fill(t('day.timeline.session'), {
            lot: lotTitle(e.lot), from: formatTimeOfDay(e.start), to: formatTimeOfDay(e.end),
            duration: formatHm(e.seconds ?? e.end - e.start),
          }),
    );
    return [t('day.timeline'), ...parts].join('. ');
  });

  protected pauseTitle(from: number, to: number, seconds: number): string {
    return this.lang.fill(this.t()('day.timeline.pauseEdit'), { from: formatTimeOfDay(from), to: formatTimeOfDay(to), duration: formatHm(seconds) });
  }
}
