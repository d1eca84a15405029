import { afterNextRender, afterRenderEffect, ChangeDetectionStrategy, Component, computed, ElementRef, inject } from '@angular/core';
import { AlertComponent, ButtonComponent, focusControl } from '../../ui';
import type { BridgeError } from '../bridge/bridge-error';
import type { ProjectInfo } from '../bridge/wire';
import { errorText, LanguageService } from '../i18n';
import { ProjectIntro } from '../services/project-intro';
import { ProjectPicker } from '../services/project-picker';
import { PAGE_CLOCK, StopwatchStore } from '../stores/stopwatch-store';
import { introUsedKey, shownFolder } from './popover-format';
import { projectColourVar } from './project-dot';
import { IntoViewDirective } from '../settings/tabs/shared/into-view.directive';

/** Room kept between a choice scrolled into view and the list's edge, for its focus ring. */
const CHOICE_MARGIN_PX = 3;

@Component({
  selector: 'app-project-intro-view',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [AlertComponent, ButtonComponent, IntoViewDirective],
  host: { '(keydown.enter)': 'enter($any($event))' },
  template: `
    <h2 class="title">{{ t()('projectIntro.title') }}</h2>
    <p class="hint">{{ t()('projectIntro.hint') }}</p>
    <div class="choices scroll-y" role="radiogroup" [attr.aria-label]="t()('picker.aria')">
      @for (project of picker.projects(); track project.id) {
        <label class="choice" [class.selected]="project.id === selectedId()">
          <input type="radio" name="project-intro" [value]="project.id" [checked]="project.id === selectedId()"
                 (change)="intro.select(project.id)" />
          <span class="dot" [style.background]="colour(project.color)"></span>
          <span class="text">
            <span class="name">{{ project.name }}</span>
            <span class="folder">{{ folder(project) ?? t()('picker.noFolder') }}</span>
          </span>
          <span class="meta">{{ meta(project) }}</span>
        </label>
      }
    </div>
    <p-button variant="primary" data-answer [kbd]="t()('keys.enter')" (pressed)="intro.continueWith()">
      {{ lang.fill(t()('projectIntro.continue'), { project: intro.selected().name }) }}
    </p-button>
    <div class="links">
      <button type="button" (click)="intro.skip()">{{ t()('projectIntro.skip') }}</button>
      <button type="button" (click)="intro.never()">{{ t()('projectIntro.never') }}</button>
    </div>
    @if (intro.refusal(); as error) { <p-alert pIntoView>{{ refusalText(error) }}</p-alert> }
  `,
  styles: `
    /* The popover is short: with many projects the list scrolls, and the rest keeps its place. */
    :host { display: flex; flex-direction: column; gap: var(--space-sm); flex: 0 1 auto; min-height: 0; }
    :host > * { flex-shrink: 0; }
    .title { margin: 0; font-size: var(--font-size-title); font-weight: 700; }
    .hint { margin: 0; font-size: var(--font-size-sm); color: var(--color-text-secondary); line-height: 1.45; }
    /* The padding leaves room for the focus ring inside the scrolling box. */
    .choices { display: flex; flex-direction: column; gap: var(--space-2xs); flex: 0 1 auto; min-height: 0; padding: 3px; margin: -3px; }
    .choice { flex-shrink: 0; position: relative; }
    .choice {
      display: flex; align-items: center; gap: var(--space-xs); padding: var(--space-xs) var(--space-sm); cursor: pointer;
      border: 1px solid var(--color-border-default); border-radius: var(--radius-control); background: var(--color-bg-surface);
    }
    .choice.selected { border-color: var(--color-accent-text); background: color-mix(in srgb, var(--color-accent-text) 12%, transparent); }
    .choice:focus-within { box-shadow: var(--focus-ring); }
    /* The choice around it draws the focus ring. */
    input { position: absolute; opacity: 0; pointer-events: none; outline: none; }
    .dot { width: 8px; height: 8px; border-radius: 50%; flex-shrink: 0; }
    .text { display: flex; flex-direction: column; flex: 1; min-width: 0; }
    .name { font-weight: 700; font-size: var(--font-size-md); white-space: nowrap; overflow: hidden; text-overflow: ellipsis; }
    /* A path's spaces are its own: two in a row stay two. */
    .folder { font-size: var(--font-size-xs); color: var(--color-text-muted); white-space: pre; overflow: hidden; text-overflow: ellipsis; }
    .meta { font-family: var(--font-mono); font-size: var(--font-size-2xs); color: var(--color-text-muted); white-space: nowrap; }
    p-button { display: flex; }
    /*
     * A window shorter than the popover's scrolls the whole frame, so that the list can be far
     * longer than the window: the answer stays at the frame's foot, over the list passing under it,
     * and the choice always shows with it. The padding, given back by the margins, is the strip of
     * background the list passes under: above, clear of the choices' rings; below, down to the
     * window's edge, over the frame's own padding.
     */
    @media (max-height: 559px) {
      p-button[data-answer] {
        position: sticky; bottom: calc(-1 * var(--space-md)); z-index: 1; background: var(--color-bg-popover);
        padding: var(--space-2xs) 0 var(--space-sm); margin: calc(-1 * var(--space-2xs)) 0 calc(-1 * var(--space-sm));
      }
    }
    .links { display: flex; justify-content: space-between; }
    .links button { border: none; background: none; color: var(--color-text-tertiary); font: inherit; font-size: var(--font-size-sm); cursor: pointer; }
    .links button:hover { color: var(--color-text-primary); }
  `,
})
export class ProjectIntroViewComponent {
  protected readonly lang = inject(LanguageService);
  protected readonly t = this.lang.t;
  protected readonly intro = inject(ProjectIntro);
  protected readonly picker = inject(ProjectPicker);
  private readonly store = inject(StopwatchStore);
  private readonly clock = inject(PAGE_CLOCK);
  private readonly host = inject<ElementRef<HTMLElement>>(ElementRef);

  protected folder(project: ProjectInfo): string | null {
    return shownFolder(project, this.store.snapshot()?.home ?? '');
  }
  protected readonly colour = projectColourVar;
  protected readonly selectedId = computed(() => this.intro.selected()?.id ?? null);

  constructor() {
    // The chosen project stays in view, whether chosen by the arrows or given at start. Only the
    // list scrolls: the popover's frame clips, and scrolling it would push the header out of the window.
    afterRenderEffect(() => {
      this.selectedId();
      const list = this.host.nativeElement.querySelector<HTMLElement>('.choices');
      const choice = list?.querySelector<HTMLElement>('.choice.selected');
      if (!list || !choice) return;
      const [outer, inner] = [list.getBoundingClientRect(), choice.getBoundingClientRect()];
      if (inner.top < outer.top) list.scrollTop -= outer.top - inner.top + CHOICE_MARGIN_PX;
      else if (inner.bottom > outer.bottom) list.scrollTop += inner.bottom - outer.bottom + CHOICE_MARGIN_PX;
    });
    afterNextRender(() => {
      this.focusSelected();
      requestAnimationFrame(() => {
        if (document.activeElement === document.body || document.activeElement === null) this.focusSelected();
      });
    });
  }

  protected meta(project: ProjectInfo): string {
    this.store.nowMinute();
    const used = introUsedKey(project, this.picker.projects(), this.clock());
    if (!used) return '';
    return used.days === undefined ? this.t()(used.key) : this.lang.fill(this.t()(used.key), { days: used.days });
  }

  protected refusalText(error: BridgeError): string {
    return errorText(error, this.t());
  }

  protected enter(e: KeyboardEvent): void {
    if ((e.target as HTMLElement).closest('button')) return;
    e.preventDefault();
    this.intro.continueWith();
  }

  private focusSelected(): void {
    focusControl(this.host.nativeElement.querySelector<HTMLInputElement>('input[type=radio]:checked'), { preventScroll: true });
  }
}
