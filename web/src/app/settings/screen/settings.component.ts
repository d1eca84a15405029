import { NgComponentOutlet } from '@angular/common';
import { ChangeDetectionStrategy, Component, computed, DestroyRef, effect, ElementRef, inject, signal, untracked } from '@angular/core';
import { AlertComponent, IconComponent, PopDirective, refocusOnChange, refocusWhileGreyed, ScrollFadeDirective, SidebarTabsComponent } from '../../../ui';
import { isStaleCode } from '../../bridge/bridge-error';
import { lotSummary } from '../../format';
import { errorText, LanguageService } from '../../i18n';
import { ProjectSwitchDialogComponent } from '../../popover/project-switch-dialog.component';
import { QuitDialogComponent } from '../../popover/quit-dialog.component';
import { ProjectPicker } from '../../services/project-picker';
import { ScreenService } from '../../services/screen.service';
import { Updater } from '../../services/updater';
import { StopwatchStore } from '../../stores/stopwatch-store';
import { CatalogStore, DayStore, SettingsStore, StatsStore, WeekStore } from '../stores';
import { SETTINGS_TAB_COMPONENTS, SettingsTabId } from '../tab-registry';
import { ChronoBandComponent } from './chrono-band.component';
import { KeptScrollDirective, PanelScroll } from './kept-scroll.directive';
import {
  CATALOG_TABS, isCloseWindowShortcut, isSettingsTab, labelKeyOf, sidebarTabs, SNAPSHOT_TABS, STANDALONE_TABS, STORE_TABS,
} from './settings-tabs';

export type SettingsState = 'ready' | 'error' | 'loading';

/** The expanded window: title bar, running-lot band, sidebar and the chosen tab. */
@Component({
  selector: 'app-settings',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [
    AlertComponent, ChronoBandComponent, IconComponent, KeptScrollDirective, NgComponentOutlet, PopDirective, ProjectSwitchDialogComponent, QuitDialogComponent,
    ScrollFadeDirective, SidebarTabsComponent,
  ],
  providers: [PanelScroll],
  host: {
    '(document:keydown)': 'key($event)',
    '(window:focus)': 'settings.refreshOnFocus()',
  },
  templateUrl: './settings.component.html',
  styleUrl: './settings.component.css',
})
export class SettingsComponent {
  protected readonly lang = inject(LanguageService);
  protected readonly t = this.lang.t;
  protected readonly stopwatch = inject(StopwatchStore);
  protected readonly settings = inject(SettingsStore);
  protected readonly day = inject(DayStore);
  protected readonly week = inject(WeekStore);
  protected readonly stats = inject(StatsStore);
  protected readonly catalog = inject(CatalogStore);
  private readonly screen = inject(ScreenService);
  private readonly updater = inject(Updater);
  protected readonly picker = inject(ProjectPicker);

  protected readonly tab = signal<SettingsTabId>(this.entryTab());
  /** Whether the focus was last in the running-lot band, until it moves to another control. */
  private bandHeldFocus = false;

  protected readonly tabs = computed(() => sidebarTabs(this.t(), this.updater.updateAvailable()));
  protected readonly title = computed(() => this.t()(labelKeyOf(this.tab())));
  protected readonly component = computed(() => SETTINGS_TAB_COMPONENTS[this.tab()] ?? null);
  protected readonly kind = computed(() => {
    const tab = this.tab();
    if (STORE_TABS.includes(tab)) return 'store';
    if (STANDALONE_TABS.includes(tab)) return 'standalone';
    if (CATALOG_TABS.includes(tab)) return 'catalog';
    return 'snapshot';
  });

  protected readonly state = computed<SettingsState>(() => {
    if (this.settings.snapshot() != null && this.settings.loaded()) return 'ready';
    return this.settings.error() ? 'error' : 'loading';
  });

  protected readonly snapshotInputs = computed(() => ({ snapshot: this.settings.snapshot() }));

  /** The settings banner offers a retry when reading failed or the store went stale, else a dismiss. */
  protected readonly bannerAction = computed(() => {
    const error = this.settings.error();
    if (!error) return null;
    return this.state() !== 'ready' || isStaleCode(error.code) ? 'retry' : 'dismiss';
  });

  protected readonly bannerText = computed(() => {
    const error = this.settings.error();
    return error ? errorText(error, this.t()) : '';
  });

  /**
   * The refusal of a project switch or a quit answered here, told here, not in the popover; one
   * that greys the stopwatch (the database) is retried, as the popover does, not dismissed.
   */
  protected readonly screenRefusal = computed(() => {
    const error = this.stopwatch.refusalFor('settings');
    return error ? { text: errorText(error, this.t()), stale: isStaleCode(error.code) } : null;
  });

  protected readonly catalogErrorText = computed(() => {
    const error = this.catalog.error();
    return error ? errorText(error, this.t()) : '';
  });

  private readonly lotSummary = computed(() => {
    const status = this.stopwatch.snapshot()?.status;
    return status ? lotSummary(status, this.stopwatch.clockSeconds()) : null;
  });
  protected readonly quitSummary = computed(() => (this.stopwatch.quitting() ? this.lotSummary() : null));
  /** A project chosen from the tray while the lot runs: asked here, where the user is looking. */
  protected readonly switchSummary = computed(() => (this.picker.pending() ? this.lotSummary() : null));

  protected readonly showBand = computed(() => {
    const state = this.stopwatch.snapshot()?.status.state;
    return state === 'running' || state === 'paused';
  });

  constructor() {
    // A refused write of the settings is told above the tab that asked it: another tab, or the same
    // one shown again, starts without it, even when the refusal comes after the tab was left. One
    // that needs a retry (the settings unread, the database unavailable) stays over every tab that
    // needs them.
    let shownTab = this.tab();
    effect(() => {
      const tab = this.tab();
      if (tab === shownTab) return;
      shownTab = tab;
      untracked(() => {
        if (this.bannerAction() === 'dismiss') this.settings.dismissError();
        this.settings.tabLeft();
      });
    });

    effect(() => {
      const requested = this.screen.requestedTab();
      if (requested && isSettingsTab(requested.tab)) untracked(() => this.tab.set(requested.tab as SettingsTabId));
    });

    effect(() => {
      const tab = this.tab();
      if (tab === 'week' && !this.week.loaded() && !this.week.loading() && !this.week.error()) untracked(() => void this.week.load());
      if (tab === 'stats' && !this.stats.loaded() && !this.stats.loading() && !this.stats.error()) untracked(() => void this.stats.load());
      if (CATALOG_TABS.includes(tab) && !this.catalog.loaded()) untracked(() => void this.catalog.load());
      if (tab === 'integrations' && this.state() === 'ready' && !this.settings.claudeLoaded()) {
        untracked(() => void this.settings.loadClaude());
      }
    });

    // The window grows into the settings with the focus on the chosen tab, and it comes back there
    // when what held it goes: the band of a stopped lot, a question over the screen answered. A
    // band that goes while the focus is elsewhere (the day closed from its pane) leaves it alone.
    const host = inject<ElementRef<HTMLElement>>(ElementRef).nativeElement;
    refocusOnChange(
      () => (this.quitSummary() !== null ? 'quit' : this.switchSummary() !== null ? 'switch' : this.showBand() ? 'band' : 'tabs'),
      (shown, before) => {
        const bandWent = before === 'band' && shown === 'tabs';
        if (shown === 'quit' || shown === 'switch' || (bandWent && !this.bandHeldFocus)) return null;
        return host.querySelector(`#settings-tab-${this.tab()}`);
      },
    );

    // A refusal that greys the pane (the database busy) makes it inert with the control a key had
    // pressed there: the focus goes to the banner's Retry, else to the chosen tab. Once Retry is
    // answered, the banner goes with the focus: it comes back to that control, else the tab.
    refocusWhileGreyed(() => this.settings.stale(), host,
      () => host.querySelector('p-alert.banner button'), () => host.querySelector(`#settings-tab-${this.tab()}`));

    inject(DestroyRef).onDestroy(() => {
      this.stopwatch.placeGone('settings');
      this.settings.reset();
      this.day.reset();
      this.week.reset();
      this.stats.reset();
      this.catalog.reset();
    });
  }

  protected bandFocus(e: FocusEvent): void {
    // A control removed with the focus (the band of a stopped lot) sends a focusout to nowhere.
    if (e.type === 'focusin') this.bandHeldFocus = true;
    else if (e.relatedTarget !== null) this.bandHeldFocus = false;
  }

  protected select(id: string): void {
    if (isSettingsTab(id)) this.tab.set(id);
  }

  protected openClosing(): void {
    this.tab.set('day');
    void this.day.showSummary();
  }

  protected retryOrDismiss(): void {
    if (this.bannerAction() === 'retry') void this.settings.reload();
    else this.settings.dismissError();
  }

  protected backToChrono(): void {
    void this.screen.closeSettings();
  }

  protected key(e: KeyboardEvent): void {
    if (e.isComposing || e.repeat || e.defaultPrevented) return;
    const quitting = this.stopwatch.quitting();
    const asking = quitting || this.switchSummary() !== null;
    if (e.key === 'Escape') {
      e.preventDefault();
      if (quitting) this.stopwatch.cancelQuit();
      else if (asking) this.picker.cancel();
      else this.backToChrono();
      return;
    }
    if (isCloseWindowShortcut(e)) {
      e.preventDefault();
      if (!asking) this.backToChrono();
    }
  }

  private entryTab(): SettingsTabId {
    const entry = this.screen.entryTab();
    return isSettingsTab(entry) ? entry : 'general';
  }
}
