import { ChangeDetectionStrategy, Component, computed, inject, input, output } from '@angular/core';
import { COLOR_COUNT } from '../../../format';
import { LanguageService } from '../../../i18n';
import { projectColourVar } from '../../../popover/project-dot';

/** A row of colour swatches with a first "none" (or "auto") choice. */
@Component({
  selector: 'app-colour-choice',
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <div class="choices" role="radiogroup" [attr.aria-label]="t()('tasks.color')">
      <button type="button" role="radio" class="none" [attr.aria-checked]="value() == null" [attr.title]="t()(noneTitle())"
              [disabled]="disabled()" (click)="chosen.emit(null)">{{ t()(noneLabel()) }}</button>
      @for (index of indexes(); track index) {
        <button type="button" role="radio" class="swatch" [style.background]="colour(index)" [attr.aria-checked]="value() === index"
                [attr.title]="t()('tasks.color.' + index)" [attr.aria-label]="t()('tasks.color.' + index)" [disabled]="disabled()"
                (click)="chosen.emit(index)"></button>
      }
    </div>
  `,
  styles: `
    .choices { display: flex; gap: 6px; align-items: center; flex-wrap: wrap; }
    button { border: 2px solid transparent; border-radius: var(--radius-sm); cursor: pointer; font: inherit; }
    .none { background: var(--color-bg-raised); color: var(--color-text-secondary); font-size: var(--font-size-xs); padding: 2px 8px; }
    .swatch { width: 22px; height: 22px; padding: 0; }
    [aria-checked="true"] { border-color: var(--color-text-primary); }
  `,
})
export class ColourChoiceComponent {
  readonly value = input<number | null>(null);
  readonly noneLabel = input('projects.color.noneShort');
  readonly noneTitle = input('projects.color.none');
  readonly disabled = input(false);
  readonly chosen = output<number | null>();
  protected readonly t = inject(LanguageService).t;
  protected readonly indexes = computed(() => Array.from({ length: COLOR_COUNT }, (_, i) => i));
  protected colour(index: number): string {
    return projectColourVar(index);
  }
}
