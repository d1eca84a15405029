import { ChangeDetectionStrategy, Component, computed, input } from '@angular/core';
import { DigitComponent } from './digit.component';

/** A text whose figures roll when they change; read once by assistive technologies. */
@Component({
  selector: 'p-roll',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [DigitComponent],
  template: `
    <span class="sr-only">{{ text() }}</span>
    <span class="cells" aria-hidden="true">
      @for (ch of cells(); track $index) {
        @if (ch >= '0' && ch <= '9' && ch.length === 1) { <p-digit [digit]="ch" /> } @else { <span>{{ ch }}</span> }
      }
    </span>
  `,
  styles: `
    :host { display: inline-block; font-variant-numeric: tabular-nums; white-space: pre; }
    /* The other characters take the figures' line, or a letter sits lower than the figures beside it. */
    .cells { display: inline-flex; line-height: 1.15em; }
  `,
})
export class RollComponent {
  readonly text = input.required<string>();
  protected readonly cells = computed(() => [...this.text()]);
}
