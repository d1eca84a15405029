import { ChangeDetectionStrategy, Component, input } from '@angular/core';

@Component({
  selector: 'p-setting-row',
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <div class="text">
      <div class="title" [id]="labelId()">{{ title() }}</div>
      @if (hint(); as text) { <div class="hint" [id]="labelId() + '-hint'">{{ text }}</div> }
    </div>
    <div class="control"><ng-content /></div>
  `,
  styles: `
    :host { display: flex; flex-wrap: wrap; align-items: center; gap: var(--space-xs) var(--space-md); padding: var(--space-sm) 0; }
    /* A control too wide to sit beside a readable text goes under it. */
    .text { flex: 1 1 200px; min-width: 0; }
    .title { font-size: var(--font-size-md); font-weight: 600; }
    .hint { margin-top: 2px; font-size: var(--font-size-xs); color: var(--color-text-muted); line-height: 1.4; }
    .control { flex-shrink: 0; display: flex; align-items: center; margin-left: auto; max-width: 100%; }
  `,
})
export class SettingRowComponent {
  readonly labelId = input.required<string>();
  readonly title = input.required<string>();
  readonly hint = input<string | null>(null);
}
