import { ChangeDetectionStrategy, Component, computed, ElementRef, input, model, viewChildren } from '@angular/core';
import { ScrollFadeDirective } from '../directives/scroll-fade.directive';
import { IconComponent } from '../icon/icon.component';
import { SidebarTab } from '../options';
import { hasCommandModifier, rovingIndex } from '../roving';
import { focusControl } from '../focus';

@Component({
  selector: 'p-sidebar-tabs',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [IconComponent, ScrollFadeDirective],
  template: `
    <div class="list scroll-y" pScrollFade role="tablist" aria-orientation="vertical" [attr.aria-label]="label()" (keydown)="key($event)">
      @for (tab of tabs(); track tab.id; let i = $index) {
        @if (tab.group) { <div class="group" role="presentation">{{ tab.group }}</div> }
        @if (i === bottomIndex()) { <div class="spacer" role="presentation"></div> }
        <button #tabButton type="button" role="tab" [id]="tabPrefix() + tab.id" [attr.aria-controls]="panelPrefix() + tab.id"
                [attr.aria-selected]="tab.id === selected()" [tabIndex]="i === focusable() ? 0 : -1"
                [class.selected]="tab.id === selected()" (click)="selected.set(tab.id)">
          <p-icon class="icon" [name]="tab.icon" />
          <span class="label">{{ tab.label }}</span>
          @if (tab.dot) { <span class="dot" role="img" [attr.aria-label]="tab.dotLabel ?? null"></span> }
        </button>
      }
    </div>
  `,
  styles: `
    :host { display: flex; flex-direction: column; min-height: 0; }
    /*
     * With larger text the tabs may not all fit the window's height: the list scrolls (the wheel,
     * and the focus moving by keyboard). The padding keeps the tabs' focus rings inside what it clips.
     */
    .list {
      display: flex; flex-direction: column; gap: 2px; flex: 1; min-height: 0;
      padding: 2px; margin: -2px; overscroll-behavior: contain;
    }
    .group {
      flex-shrink: 0; margin: var(--space-sm) var(--space-xs) var(--space-2xs); font-family: var(--font-mono); font-size: var(--font-size-2xs);
      text-transform: uppercase; letter-spacing: 0.17em; color: var(--color-text-muted);
    }
    .spacer { margin-top: auto; border-top: 1px solid var(--color-border-subtle); margin-bottom: var(--space-2xs); }
    button {
      display: flex; align-items: center; gap: var(--space-xs); min-height: 30px; flex-shrink: 0; padding: 0 var(--space-xs);
      border: none; border-radius: var(--radius-sm); background: transparent; color: var(--color-text-secondary);
      font: inherit; font-size: var(--font-size-md); cursor: pointer; text-align: left; min-width: 0;
    }
    button:hover { color: var(--color-text-primary); background: var(--color-bg-surface); }
    button:focus-visible { outline: none; box-shadow: var(--focus-ring); }
    button.selected { background: var(--color-bg-raised); color: var(--color-text-primary); font-weight: 700; }
    .icon { font-size: 15px; }
    .label { flex: 1; min-width: 0; white-space: nowrap; overflow: hidden; text-overflow: ellipsis; }
    .dot { width: 7px; height: 7px; border-radius: 50%; background: var(--color-accent-fill); flex-shrink: 0; }
  `,
})
export class SidebarTabsComponent {
  readonly tabs = input.required<SidebarTab[]>();
  readonly label = input<string | null>(null);
  readonly tabPrefix = input('tab-');
  readonly panelPrefix = input('panel-');
  readonly selected = model.required<string>();

  private readonly buttons = viewChildren<ElementRef<HTMLButtonElement>>('tabButton');

  private readonly selectedIndex = computed(() => this.tabs().findIndex((t) => t.id === this.selected()));
  protected readonly focusable = computed(() => Math.max(0, this.selectedIndex()));
  /** The first end tab that follows a tab of the main group goes to the bottom. */
  protected readonly bottomIndex = computed(() =>
    this.tabs().findIndex((t, i, all) => !!t.end && !(i > 0 && all[i - 1].end)),
  );

  protected key(e: KeyboardEvent): void {
    if (hasCommandModifier(e)) return;
    const tabs = this.tabs();
    const next = rovingIndex(e.key, this.focusable(), tabs.length);
    if (next === null) return;
    e.preventDefault();
    this.selected.set(tabs[next].id);
    focusControl(this.buttons()[next]?.nativeElement);
  }
}
