import { ChangeDetectionStrategy, Component, computed, inject } from '@angular/core';
import { ScrollFadeDirective, SectionTitleComponent } from '../../ui';
import { formatHm, formatTimeOfDay, lotColor, lotTitle } from '../format';
import { LanguageService } from '../i18n';
import { StopwatchStore } from '../stores/stopwatch-store';
import { TodayRow, sameShownRows, todayRows } from './popover-format';

/** Lot colours of today's rows; the accent colour would read as a state, so it shows neutral. */
const ROW_COLOURS = ['--color-project-blue', '--color-project-coral', '--color-project-jade', '--color-project-pink', '--color-status-warning'];

@Component({
  selector: 'app-today-list',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [SectionTitleComponent, ScrollFadeDirective],
  template: `
    @if (today().rows.length) {
      <p-section-title [title]="lang.fill(t()('today.title'), { total: hm(today().total) })" />
      <ul class="rows scroll-y" [class.long]="today().rows.length > 2" pScrollFade>
        @for (row of today().rows; track row.lot.id) {
          <li class="row" [class.open]="row.open">
            <span class="swatch" [style.background]="colour(row)"></span>
            <span class="text">
              <span class="title" [attr.title]="title(row)">{{ title(row) }}</span>
              <span class="meta" [attr.title]="meta(row)">{{ meta(row) }}</span>
            </span>
            <span class="duration">{{ hm(row.seconds) }}</span>
            @if (row.open) { <span class="sr-only">{{ t()('today.open') }}</span> }
          </li>
        }
      </ul>
    }
  `,
  styles: `
    :host { display: flex; flex-direction: column; gap: var(--space-xs); }
    /*
     * The list takes the room the view leaves it, up to four rows. With more than two it gives way
     * down to the least height of any scrolling part (two rows and most of the third, whose fading
     * edge says it scrolls); the popover scrolls below that. Rows have a fixed height for it.
     */
    .rows { list-style: none; margin: 0; padding: 0; display: flex; flex-direction: column; gap: 2px; max-height: 168px; flex: none; }
    .rows.long { flex: 1 1 var(--scroll-part-min); min-height: var(--scroll-part-min); }
    .row { display: flex; align-items: center; gap: var(--space-xs); height: 39px; padding: 0 var(--space-xs); border-radius: var(--radius-sm); flex-shrink: 0; }
    .row.open { background: var(--color-bg-surface); }
    .swatch { width: 8px; height: 8px; border-radius: 2px; flex-shrink: 0; }
    .text { display: flex; flex-direction: column; flex: 1; min-width: 0; }
    .title { font-size: var(--font-size-md); font-weight: 500; white-space: nowrap; overflow: hidden; text-overflow: ellipsis; }
    .meta {
      font-family: var(--font-mono); font-size: var(--font-size-2xs); color: var(--color-text-muted);
      white-space: nowrap; overflow: hidden; text-overflow: ellipsis;
    }
    .duration { font-family: var(--font-mono); font-size: var(--font-size-sm); color: var(--color-text-secondary); white-space: nowrap; }
    .open .duration { color: var(--color-text-success); }
    /* A window shorter than the popover's: every row shows, the popover's frame scrolls them. */
    @media (max-height: 559px) {
      .rows, .rows.long { max-height: none; min-height: 0; overflow: visible; flex: none; }
    }
  `,
})
export class TodayListComponent {
  protected readonly lang = inject(LanguageService);
  protected readonly t = this.lang.t;
  private readonly store = inject(StopwatchStore);

  protected readonly hm = formatHm;
  protected readonly today = computed(() => {
    const snap = this.store.snapshot();
    return snap ? todayRows(snap.today, this.store.clockSeconds()) : { rows: [], total: 0 };
  }, { equal: sameShownRows });

  protected title(row: TodayRow): string {
    return lotTitle(row.lot);
  }

  protected meta(row: TodayRow): string {
    const span = `${formatTimeOfDay(row.start)} → ${row.end === null ? '…' : formatTimeOfDay(row.end)}`;
    return [row.lot.parent_monday_id ?? '', row.lot.subtask ?? '', span].filter((p) => p !== '').join(' · ');
  }

  protected colour(row: TodayRow): string {
    return `var(${ROW_COLOURS[lotColor(row.lot)] ?? '--color-icon-default'})`;
  }
}
