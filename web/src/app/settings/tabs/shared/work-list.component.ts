import { ChangeDetectionStrategy, Component, input } from '@angular/core';
import { formatHm } from '../../../format';
import { projectColourVar } from '../../../popover/project-dot';
import { WorkGroup } from '../week/week-format';

/** A compact list of parent tasks (or named items) and their subtasks, with durations and shares. */
@Component({
  selector: 'app-work-list',
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <ul>
      @for (group of groups(); track group.id ?? group.label) {
        <li class="group">
          <div class="line">
            <span class="swatch" [style.background]="colour(group.color)"></span>
            <span class="name">{{ group.label || group.id }}</span>
            @if (group.id && group.label) { <span class="id">{{ group.id }}</span> }
            <span class="time">{{ hm(group.seconds) }}</span>
          </div>
          <div class="meter"><span [style.width.%]="group.share" [style.background]="colour(group.color)"></span></div>
          @for (line of group.lines; track line.name) {
            <div class="line sub"><span class="name" [attr.title]="line.name">{{ line.name }}</span><span class="time">{{ hm(line.seconds) }}</span></div>
          }
        </li>
      }
    </ul>
  `,
  styles: `
    ul { list-style: none; margin: 0; padding: 0; display: flex; flex-direction: column; gap: var(--space-xs); }
    .line { display: flex; align-items: center; gap: var(--space-xs); font-size: var(--font-size-sm); }
    .sub { padding-left: 18px; color: var(--color-text-secondary); }
    .swatch { width: 10px; height: 10px; border-radius: 3px; flex-shrink: 0; }
    .name { flex: 1; min-width: 0; white-space: nowrap; overflow: hidden; text-overflow: ellipsis; }
    .id, .time { font-family: var(--font-mono); font-size: var(--font-size-xs); color: var(--color-text-muted); }
    .time { color: var(--color-text-secondary); }
    .meter { height: 3px; border-radius: 2px; background: var(--color-bg-raised); margin: 3px 0 0 18px; overflow: hidden; }
    .meter span { display: block; height: 100%; }
  `,
})
export class WorkListComponent {
  readonly groups = input.required<WorkGroup[]>();
  protected readonly hm = formatHm;
  protected colour(color: number | null): string {
    return projectColourVar(color);
  }
}
