import { ChangeDetectionStrategy, Component, computed, ElementRef, inject, signal, viewChild } from '@angular/core';
import { IconComponent, focusControl } from '../../ui';
import { LanguageService } from '../i18n';
import { ScreenService } from '../services/screen.service';
import { StopwatchStore } from '../stores/stopwatch-store';
import { SettingsOpener } from './settings-opener';

interface MenuItem {
  key: string;
  icon: string;
  act: () => void;
  lotAction: boolean;
  danger?: boolean;
  separatorBefore?: boolean;
}

@Component({
  selector: 'app-more-menu',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [IconComponent],
  host: { '(document:pointerdown)': 'outside($event)', '(keydown)': 'key($event)' },
  template: `
    <button #trigger type="button" class="trigger" [attr.aria-label]="t()('menu.more')" [attr.title]="t()('menu.more')"
            aria-haspopup="menu" [attr.aria-expanded]="open()" (click)="toggle()">
      <p-icon name="more" />
    </button>
    @if (open()) {
      <div class="panel" role="menu" [attr.aria-label]="t()('menu.more')">
        @for (item of items(); track item.key) {
          @if (item.separatorBefore) { <div class="separator" role="separator"></div> }
          <button type="button" role="menuitem" class="item" [class.danger]="item.danger"
                  [disabled]="item.lotAction && store.busy()" (click)="choose(item)">
            <p-icon [name]="item.icon" />
            <span>{{ t()(item.key) }}</span>
          </button>
        }
      </div>
    }
  `,
  styles: `
    :host { position: relative; display: inline-flex; }
    .trigger {
      display: grid; place-items: center; width: 32px; height: 32px; border: none; border-radius: var(--radius-control);
      background: transparent; color: var(--color-text-tertiary); font-size: 16px; cursor: pointer;
    }
    .trigger:hover, .trigger[aria-expanded="true"] { color: var(--color-text-primary); }
    .trigger:focus-visible { outline: none; box-shadow: var(--focus-ring); }
    .panel {
      position: absolute; top: calc(100% + 4px); right: 0; z-index: 20; min-width: 210px; padding: var(--space-2xs);
      display: flex; flex-direction: column; border: 1px solid var(--color-border-default); border-radius: var(--radius-md);
      background: var(--color-bg-raised); box-shadow: 0 12px 32px rgb(0 0 0 / 35%);
    }
    .item {
      display: flex; align-items: center; gap: var(--space-xs); min-height: 30px; padding: 0 var(--space-xs);
      border: none; border-radius: var(--radius-sm); background: transparent; color: var(--color-text-primary);
      font: inherit; font-size: var(--font-size-md); cursor: pointer; text-align: left;
    }
    .item:hover:not(:disabled), .item:focus-visible { background: var(--color-bg-surface); outline: none; }
    .item:focus-visible { box-shadow: var(--focus-ring-inset); }
    .item:disabled { opacity: var(--opacity-disabled); cursor: default; }
    .item p-icon { font-size: var(--font-size-icon); color: var(--color-icon-default); }
    .danger, .danger p-icon { color: var(--color-text-danger); }
    .separator { height: 1px; margin: var(--space-2xs) 0; background: var(--color-border-subtle); }
  `,
})
export class MoreMenuComponent {
  protected readonly t = inject(LanguageService).t;
  protected readonly store = inject(StopwatchStore);
  private readonly screen = inject(ScreenService);
  private readonly opener = inject(SettingsOpener);
  private readonly host = inject<ElementRef<HTMLElement>>(ElementRef);
  private readonly trigger = viewChild.required<ElementRef<HTMLButtonElement>>('trigger');

  protected readonly open = signal(false);

  protected readonly items = computed<MenuItem[]>(() => {
    const state = this.store.snapshot()?.status.state ?? 'idle';
    const items: MenuItem[] = [];
    if (state === 'running') items.push({ key: 'menu.pause', icon: 'pause', act: () => void this.store.pause(), lotAction: true });
    if (state === 'paused') items.push({ key: 'menu.resume', icon: 'play', act: () => void this.store.resume(), lotAction: true });
    if (state !== 'idle') items.push({ key: 'menu.stop', icon: 'stop', act: () => void this.store.stop(), lotAction: true });
    items.push({
      key: 'menu.settings', icon: 'settings', act: () => this.openSettings(), lotAction: false,
      separatorBefore: state !== 'idle',
    });
    items.push({
      key: 'menu.quit', icon: 'power', act: () => void this.store.requestQuit(), lotAction: false,
      danger: true, separatorBefore: true,
    });
    return items;
  });

  protected toggle(): void {
    this.open.update((o) => !o);
  }

  /** Back from the settings, the focus comes to the menu's button: its item is gone with the panel. */
  private openSettings(): void {
    this.opener.openFrom('app-more-menu .trigger');
    void this.screen.openSettings();
  }

  protected choose(item: MenuItem): void {
    this.open.set(false);
    item.act();
  }

  protected outside(e: PointerEvent): void {
    if (this.open() && !this.host.nativeElement.contains(e.target as Node)) this.open.set(false);
  }

  /** Keys while the panel is open, from the panel or its button. */
  protected key(e: KeyboardEvent): void {
    if (!this.open()) return;
    if (e.key === 'Escape') {
      e.preventDefault();
      e.stopPropagation();
      this.open.set(false);
      focusControl(this.trigger().nativeElement);
      return;
    }
    if (e.key !== 'ArrowDown' && e.key !== 'ArrowUp') return;
    e.preventDefault();
    const buttons = [...this.host.nativeElement.querySelectorAll<HTMLButtonElement>('.item:not(:disabled)')];
    if (!buttons.length) return;
    const at = buttons.indexOf(document.activeElement as HTMLButtonElement);
    const step = e.key === 'ArrowDown' ? 1 : -1;
    const next = at < 0 ? (step > 0 ? 0 : buttons.length - 1) : (at + step + buttons.length) % buttons.length;
    focusControl(buttons[next]);
  }
}
