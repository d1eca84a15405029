import { ChangeDetectionStrategy, Component, computed, ElementRef, inject } from '@angular/core';
import {
  Accent, hasCommandModifier, IconComponent, PopDirective, rovingIndex, SectionTitleComponent, SettingRowComponent, SwitchComponent,
  ThemePreference, ThemeService, focusControl,
} from '../../../../ui';
import { LanguageService } from '../../../i18n';
import { TAB_STYLES } from '../shared/tab-styles';

const THEMES: readonly { value: ThemePreference; icon: string }[] = [
  { value: 'auto', icon: 'monitor' },
  { value: 'light', icon: 'sun' },
  { value: 'dark', icon: 'moon' },
  { value: 'contrast', icon: 'contrast' },
];

@Component({
  selector: 'app-appearance-tab',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [IconComponent, PopDirective, SectionTitleComponent, SettingRowComponent, SwitchComponent],
  template: `
    <p class="muted" [pPop]="0">{{ t()('appearance.lead') }}</p>
    <section [pPop]="1">
      <p-section-title [title]="t()('appearance.theme')" />
      <div class="tiles" role="radiogroup" [attr.aria-label]="t()('appearance.theme')" (keydown)="roveTheme($event)">
        @for (theme of themes; track theme.value) {
          <button type="button" role="radio" class="tile" data-group="theme" [attr.aria-checked]="themes_.preference() === theme.value"
                  [tabindex]="themes_.preference() === theme.value ? 0 : -1" (click)="themes_.select(theme.value)">
            <p-icon [name]="theme.icon" /><span>{{ t()('appearance.theme.' + theme.value) }}</span>
          </button>
        }
      </div>
    </section>
    <section [pPop]="2">
      <p-section-title [title]="t()('appearance.accent')" />
      <div class="tiles" role="radiogroup" [attr.aria-label]="t()('appearance.accent')" (keydown)="roveAccent($event)">
        @for (accent of accents(); track accent.value) {
          <button type="button" role="radio" class="tile accent" data-group="accent" [attr.data-theme]="themes_.theme()" [attr.data-accent]="accent.value"
                  [attr.aria-checked]="themes_.accent() === accent.value" [tabindex]="themes_.accent() === accent.value ? 0 : -1"
                  (click)="themes_.selectAccent(accent.value)">
            <span class="preview"><span class="fill"></span><span class="line"></span></span><span>{{ accent.label }}</span>
          </button>
        }
      </div>
    </section>
    <p class="muted" [pPop]="3">{{ t()('appearance.note') }}</p>
    @if (unicorn()) {
      <section [pPop]="4">
        <p-section-title [title]="t()('appearance.effects')" />
        <p-setting-row labelId="a-sparkles" [title]="t()('appearance.sparkles.title')"
                       [hint]="t()(themes_.reducedMotion() ? 'appearance.sparkles.reduced' : 'appearance.sparkles.hint')">
          <p-switch [checked]="themes_.sparkles()" labelledby="a-sparkles" (toggled)="themes_.setSparkles($event)" />
        </p-setting-row>
      </section>
    }
  `,
  styles: [
    TAB_STYLES,
    `
    p { margin: 0; }
    /* Room between a title and its tiles for the focus ring. */
    section { display: flex; flex-direction: column; gap: var(--space-2xs); }
    .tiles { display: grid; grid-template-columns: repeat(4, 1fr); gap: var(--space-xs); }
    .tile {
      display: flex; flex-direction: column; align-items: center; gap: 6px; padding: var(--space-sm) var(--space-xs);
      border: 1px solid var(--color-border-default); border-radius: var(--radius-md); background: var(--color-bg-surface);
      color: var(--color-text-primary); font: inherit; font-size: var(--font-size-sm); cursor: pointer;
    }
    .tile[aria-checked="true"] { border-color: var(--color-accent-fill); box-shadow: 0 0 0 2px var(--color-accent-ring); }
    .tile:focus-visible { outline: none; box-shadow: var(--focus-ring); }
    .preview { width: 100%; height: 34px; border-radius: var(--radius-sm); background: var(--color-bg-popover); display: flex;
               flex-direction: column; gap: 4px; padding: 6px; box-sizing: border-box; }
    .preview .fill { height: 10px; width: 60%; border-radius: 3px; background: var(--color-accent-fill); }
    .preview .line { height: 4px; width: 80%; border-radius: 2px; background: var(--color-accent-text); opacity: .6; }
    .accent { background: var(--color-bg-app); color: var(--color-text-primary); }
  `,
  ],
})
export class AppearanceTabComponent {
  protected readonly themes_ = inject(ThemeService);
  protected readonly t = inject(LanguageService).t;
  private readonly host = inject(ElementRef<HTMLElement>);
  protected readonly themes = THEMES;
  protected readonly accents = this.themes_.visibleAccents;
  protected readonly unicorn = computed(() => this.accents().some((a) => a.value === 'unicorn'));

  protected roveTheme(e: KeyboardEvent): void {
    const current = THEMES.findIndex((th) => th.value === this.themes_.preference());
    const next = this.rove(e, current, THEMES.length);
    if (next == null) return;
    this.themes_.select(THEMES[next].value);
    this.focus('theme', next);
  }

  protected roveAccent(e: KeyboardEvent): void {
    const list = this.accents();
    const next = this.rove(e, list.findIndex((a) => a.value === this.themes_.accent()), list.length);
    if (next == null) return;
    this.themes_.selectAccent(list[next].value as Accent);
    this.focus('accent', next);
  }

  private rove(e: KeyboardEvent, current: number, count: number): number | null {
    if (hasCommandModifier(e) || e.altKey) return null;
    const next = rovingIndex(e.key, Math.max(0, current), count);
    if (next != null) e.preventDefault();
    return next;
  }

  private focus(group: string, index: number): void {
    const tiles = (this.host.nativeElement as HTMLElement).querySelectorAll<HTMLElement>(`[data-group="${group}"]`);
    focusControl(tiles[index]);
  }
}
