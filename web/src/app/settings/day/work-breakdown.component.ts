import { ChangeDetectionStrategy, Component, inject, input } from '@angular/core';
import { CopyComponent, RollComponent } from '../../../ui';
import { formatHm, formatHmColon } from '../../format';
import { LanguageService } from '../../i18n';
import { projectColourVar } from '../../popover/project-dot';
import { BreakdownGroup } from './breakdown';

/**
 * Parent tasks and subtasks with their durations, each copyable; with `shares` the percent
 * stands beside every duration and every ID gets its chip (the closing pane's form).
 */
@Component({
  selector: 'app-work-breakdown',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [CopyComponent, RollComponent],
  template: `
    @for (group of groups(); track group.id ?? group.label) {
      <div class="group">
        <div class="head">
          <span class="swatch" [style.background]="colour(group.color)"></span>
          <span class="name" [attr.title]="group.label ?? group.id ?? ''">{{ group.label ?? group.id ?? '' }}</span>
          @if (group.id && (group.label || shares())) {
            <p-copy class="chip" [value]="group.id" [label]="lang.fill(t()('copy.id'), { id: group.id })" [bare]="!group.label">{{ group.id }}</p-copy>
          }
          <span class="spacer"></span>
          @if (shares()) { <span class="share">{{ group.share }}&nbsp;%</span> }
          <p-copy class="duration" [value]="colon(group.seconds)" [label]="lang.fill(t()('copy.duration'), { duration: colon(group.seconds) })">
            <p-roll [text]="hm(group.seconds)" />
          </p-copy>
        </div>
        <div class="bar"><span [style.width.%]="group.share" [style.background]="colour(group.color)"></span></div>
        @for (line of group.lines; track line.name) {
          <div class="line">
            <span class="name" [attr.title]="line.name">{{ line.name }}</span>
            <span class="spacer"></span>
            @if (shares()) { <span class="share">{{ line.share }}&nbsp;%</span> }
            <p-copy class="duration" [value]="colon(line.seconds)" [label]="lang.fill(t()('copy.duration'), { duration: colon(line.seconds) })">
              {{ hm(line.seconds) }}
            </p-copy>
          </div>
        }
      </div>
    }
  `,
  styles: `
    :host { display: flex; flex-direction: column; gap: var(--space-sm); }
    .group { display: flex; flex-direction: column; gap: 4px; }
    .head, .line { display: flex; align-items: center; gap: var(--space-xs); min-width: 0; font-size: var(--font-size-sm); }
    .head .name { font-weight: 700; }
    .line { padding-left: 17px; color: var(--color-text-secondary); }
    .name { white-space: nowrap; overflow: hidden; text-overflow: ellipsis; min-width: 0; }
    .swatch { width: 9px; height: 9px; border-radius: 2px; flex-shrink: 0; }
    .chip { font-family: var(--font-mono); font-size: var(--font-size-xs); color: var(--color-text-muted); }
    .spacer { flex: 1; }
    .share { font-family: var(--font-mono); font-size: var(--font-size-xs); color: var(--color-text-muted); }
    .duration { font-family: var(--font-mono); }
    /* In a narrow window only the name gives way: an ID, a share or a duration is read whole. */
    .chip, .share, .duration { flex-shrink: 0; }
    .bar { height: 3px; border-radius: 2px; background: var(--color-bg-raised); margin-left: 17px; overflow: hidden; }
    .bar span { display: block; height: 100%; }
  `,
})
export class WorkBreakdownComponent {
  protected readonly lang = inject(LanguageService);
  protected readonly t = this.lang.t;

  readonly groups = input.required<BreakdownGroup[]>();
  readonly shares = input(false);

  protected readonly hm = formatHm;
  protected readonly colon = formatHmColon;
  protected readonly colour = projectColourVar;
}
