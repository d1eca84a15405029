import { ChangeDetectionStrategy, Component, computed, inject, input } from '@angular/core';
import { PopDirective, SectionTitleComponent, SettingRowComponent, SwitchComponent } from '../../../../ui';
import type { SettingsSnapshot } from '../../../bridge/wire';
import { LanguageService } from '../../../i18n';
import { SettingsStore } from '../../stores';
import { TAB_STYLES } from '../shared/tab-styles';

/** A key cap: a fixed text, or a text key shown in the current language. */
type Cap = { text: string } | { key: string };

interface Shortcut {
  caps: Cap[];
  text: string;
}

// Control stands in for Command on Linux; the global chord is Super+K.
const WINDOW: readonly Shortcut[] = [
  { caps: [{ text: 'Ctrl' }, { key: 'keys.enter' }], text: 'settings.keys.start' },
  { caps: [{ text: 'Ctrl' }, { text: 'S' }], text: 'settings.keys.stop' },
  { caps: [{ text: 'Ctrl' }, { text: '.' }], text: 'settings.keys.stopDot' },
  { caps: [{ text: 'Ctrl' }, { text: ',' }], text: 'settings.keys.settings' },
  { caps: [{ key: 'settings.keys.esc' }], text: 'settings.keys.escape' },
];

// GNOME's own way to give the Super key back to other programs' shortcuts.
const FREE_SUPER = "gsettings set org.gnome.mutter overlay-key ''";

const GLOBAL: readonly Shortcut[] = [
  { caps: [{ text: 'S' }], text: 'settings.keys.gStop' },
  { caps: [{ key: 'keys.enter' }], text: 'settings.keys.gRestart' },
  { caps: [{ text: 'P' }], text: 'settings.keys.gPause' },
  { caps: [{ key: 'settings.keys.esc' }], text: 'settings.keys.gCancel' },
];

@Component({
  selector: 'app-shortcuts-tab',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [PopDirective, SectionTitleComponent, SettingRowComponent, SwitchComponent],
  template: `
    <div [pPop]="0">
      <p-setting-row labelId="s-global" [title]="t()('settings.shortcuts.global.title')" [hint]="t()(hintKey())">
        <p-switch [checked]="snapshot().global_shortcuts" labelledby="s-global" [disabled]="store.stale()"
                  (toggled)="store.set('global_shortcuts', $event)" />
      </p-setting-row>
      @if (superKept()) { <div class="mono path">{{ FREE_SUPER }}</div> }
    </div>
    @for (group of groups; track group.title; let i = $index) {
      <section [pPop]="i + 1" [class.dim]="group.global && !snapshot().global_shortcuts">
        <p-section-title [title]="t()(group.title)" />
        <ul>
          @for (shortcut of group.list; track shortcut.text) {
            <li class="row">
              <span class="caps">@for (cap of shortcut.caps; track $index) { <kbd>{{ capText(cap) }}</kbd> }</span>
              <span class="grow">{{ t()(shortcut.text) }}</span>
            </li>
          }
        </ul>
      </section>
    }
  `,
  styles: [
    TAB_STYLES,
    `
    ul { display: flex; flex-direction: column; gap: var(--space-2xs); font-size: var(--font-size-sm); }
    .caps { display: inline-flex; gap: 3px; min-width: 86px; }
    kbd {
      font-family: var(--font-mono); font-size: var(--font-size-xs); padding: 1px 6px; border-radius: var(--radius-xs);
      border: 1px solid var(--color-border-default); background: var(--color-bg-raised);
    }
    .dim { opacity: .45; }
  `,
  ],
})
export class ShortcutsTabComponent {
  readonly snapshot = input.required<SettingsSnapshot>();
  protected readonly store = inject(SettingsStore);
  protected readonly FREE_SUPER = FREE_SUPER;
  /** The session gives global shortcuts, but the window manager keeps one Super key: the grab never fires with it. */
  protected readonly superKept = computed(() => {
    const { global_shortcuts_available: available, kept_super_key: kept } = this.snapshot();
    return available !== false && (kept === 'left' || kept === 'right') ? kept : null;
  });
  protected readonly hintKey = computed(() => {
    if (this.snapshot().global_shortcuts_available === false) return 'settings.shortcuts.global.unavailable';
    const kept = this.superKept();
    return kept ? `settings.shortcuts.global.superKept.${kept}` : 'settings.shortcuts.global.hint';
  });
  protected readonly t = inject(LanguageService).t;
  protected readonly groups = [
    { title: 'settings.shortcuts.window', global: false, list: WINDOW },
    { title: 'settings.shortcuts.global', global: true, list: GLOBAL },
  ];

  protected capText(cap: Cap): string {
    return 'text' in cap ? cap.text : this.t()(cap.key);
  }
}
