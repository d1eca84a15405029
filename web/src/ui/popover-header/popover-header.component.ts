import { ChangeDetectionStrategy, Component, computed, input } from '@angular/core';

@Component({
  selector: 'p-popover-header',
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <span class="mark" aria-hidden="true"><span class="glyph"></span></span>
    <div class="titles">
      <h1 class="title">{{ title() }}</h1>
      @if (subtitle(); as sub) {
        <div class="subtitle" [attr.title]="sub">
          @for (part of parts(); track $index; let last = $last) { <span class="part">{{ part }}{{ last ? '' : ' ·' }}</span>{{ last ? '' : ' ' }} }
        </div>
      }
    </div>
    <div class="actions"><ng-content /></div>
  `,
  styles: `
    /*
     * With larger text the buttons go down a line rather than over the title and the subtitle: the
     * titles column never gets narrower than its longest word, or its longest part.
     */
    :host { display: flex; flex-wrap: wrap; align-items: center; gap: 4px 10px; min-width: 0; }
    .mark {
      display: grid; place-items: center; width: 28px; height: 28px; flex-shrink: 0;
      border: 1px solid var(--color-border-default); border-radius: var(--radius-control);
    }
    .glyph {
      width: 14px; height: 14px; background: var(--color-text-primary);
      -webkit-mask: url("/assets/glyph.svg") center / contain no-repeat;
      mask: url("/assets/glyph.svg") center / contain no-repeat;
    }
    .titles { display: flex; flex-direction: column; min-width: min-content; flex: 1; }
    .title { margin: 0; font-size: var(--font-size-lg); font-weight: 700; line-height: 1.2; }
    /*
     * A subtitle too long for one line breaks between its parts, never inside one. The parts are
     * boxes that wrap, a space apart: WebKitGTK would not break at a space between two unbreakable
     * parts and let the last one run past the header's edge.
     */
    .subtitle {
      display: flex; flex-wrap: wrap; column-gap: 1ch;
      font-family: var(--font-mono); font-size: var(--font-size-2xs); color: var(--color-text-muted);
      line-height: 1.3;
    }
    .part { white-space: nowrap; }
    .actions { display: flex; align-items: center; gap: 2px; margin-left: auto; flex-shrink: 0; }
  `,
})
export class PopoverHeaderComponent {
  readonly title = input.required<string>();
  readonly subtitle = input<string | null>(null);

  protected readonly parts = computed(() => (this.subtitle() ?? '').split(' · '));
}
