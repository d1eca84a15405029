import { ChangeDetectionStrategy, Component, computed, input } from '@angular/core';
import { iconShapes } from './icons';

@Component({
  selector: 'p-icon',
  changeDetection: ChangeDetectionStrategy.OnPush,
  host: { 'aria-hidden': 'true' },
  template: `
    <svg viewBox="0 0 24 24" focusable="false" fill="none" stroke="currentColor" stroke-width="2"
         stroke-linecap="round" stroke-linejoin="round">
      @for (s of shapes(); track $index) {
        @switch (s.kind) {
          @case ('circle') {
            <svg:circle [attr.cx]="s.values[0]" [attr.cy]="s.values[1]" [attr.r]="s.values[2]"
                        [attr.fill]="s.filled ? 'currentColor' : null" [attr.stroke]="s.filled ? 'none' : null" />
          }
          @case ('rect') {
            <svg:rect [attr.x]="s.values[0]" [attr.y]="s.values[1]" [attr.width]="s.values[2]"
                      [attr.height]="s.values[3]" [attr.rx]="s.values[4]"
                      [attr.fill]="s.filled ? 'currentColor' : null" />
          }
          @default {
            <svg:path [attr.d]="s.values[0]" [attr.fill]="s.filled ? 'currentColor' : null" />
          }
        }
      }
    </svg>
  `,
  styles: `
    :host { display: inline-block; width: 1em; height: 1em; flex-shrink: 0; line-height: 0; vertical-align: middle; }
    svg { width: 100%; height: 100%; display: block; }
    :host(.filled) svg { fill: currentColor; }
  `,
})
export class IconComponent {
  readonly name = input.required<string>();
  protected readonly shapes = computed(() => iconShapes(this.name()));
}
