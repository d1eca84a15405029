import {
  afterNextRender, ChangeDetectionStrategy, Component, computed, DestroyRef, DOCUMENT, effect, inject, Injector,
  untracked, ViewContainerRef, viewChild,
} from '@angular/core';
import { NgComponentOutlet } from '@angular/common';
import { guardDoubleClicks, ThemeService, trackInputModality, trackKeyFocus, trackPressedControls } from '../../ui';
import { PendroApi } from '../bridge/pendro-api';
import { LanguageService } from '../i18n';
import { ScreenService } from '../services/screen.service';
import { Updater } from '../services/updater';
import { SECRET_TIMEOUT_MS, SecretSequence } from './keys';
import { SettingsScreenLoader } from '../settings/screen/settings-screen-loader';
import { PopoverComponent } from './popover.component';

/** The page: sizes itself during window changes and shows the popover or the settings screen. */
@Component({
  selector: 'app-root',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [PopoverComponent, NgComponentOutlet],
  host: { '(document:keydown)': 'secretKey($event)' },
  template: `
    <div class="page" [style.width.px]="stage()?.width ?? null" [style.height.px]="stage()?.height ?? null"
         [attr.data-phase]="screen.phase()" [attr.data-side]="stage()?.side ?? null" [attr.aria-busy]="busy() ? 'true' : null">
      @if (screen.screen() !== 'settings') {
        <app-popover />
      } @else if (settingsScreen(); as settings) {
        <ng-container *ngComponentOutlet="settings" />
      }
    </div>
    <ng-container #sparkles />
  `,
  styles: `
    /*
     * The page's frame clips and never scrolls, not even from script: WebKit scrolls a box whose
     * overflow is hidden to bring what it reveals into view (a control it focuses, a line brought
     * into view), which would take the title bar out of the window for good, the wheel having no
     * hold on such a box. Where clip is unknown, hidden still clips.
     */
    :host { position: fixed; inset: 0; overflow: hidden; overflow: clip; }
    .page { position: absolute; top: 0; left: 0; width: 100%; height: 100%; }
    .page[data-side="left"] { left: auto; right: 0; }
  `,
})
export class RootComponent {
  protected readonly screen = inject(ScreenService);
  private readonly theme = inject(ThemeService);
  private readonly api = inject(PendroApi);
  private readonly document = inject(DOCUMENT);
  private readonly injector = inject(Injector);
  private readonly sparklesHost = viewChild.required('sparkles', { read: ViewContainerRef });

  private readonly settingsLoader = inject(SettingsScreenLoader);
  protected readonly settingsScreen = this.settingsLoader.component;
  protected readonly stage = this.screen.stage;
  protected readonly busy = computed(() => {
    const phase = this.screen.phase();
    return phase === 'expanding' || phase === 'collapsing';
  });

  private readonly sequence = new SecretSequence();
  private sequenceTimer: ReturnType<typeof setTimeout> | null = null;
  private sparklesLoaded = false;

  constructor() {
    inject(Updater);

    // Here rather than in a screen: the language may change on either, and the tray follows it, as
    // does the page's own, by which a screen reader reads it.
    const lang = inject(LanguageService);
    effect(() => {
      const language = lang.language();
      this.document.documentElement.lang = language;
      // The page has changed its language already; a tray left in the other one is no refusal to tell.
      untracked(() => this.api.setTrayLanguage(language).catch(() => undefined));
    });

    effect(() => {
      this.theme.theme();
      this.theme.accent();
      untracked(() => afterNextRender(() => this.pushBackground(), { injector: this.injector }));
    });

    effect(() => {
      if (!this.theme.sparklesActive() || this.sparklesLoaded) return;
      this.sparklesLoaded = true;
      untracked(() => afterNextRender(() => void this.loadSparkles(), { injector: this.injector }));
    });

    // The screen's code comes with the data before the window grows; should that have failed,
    // the settings screen asks for it again rather than stay empty.
    effect(() => {
      if (this.screen.screen() === 'settings' && this.settingsScreen() === null) {
        untracked(() => void this.settingsLoader.load().catch(() => undefined));
      }
    });

    const untrack = trackPressedControls(this.document);
    const unnote = trackInputModality(this.document);
    const unguard = guardDoubleClicks(this.document);
    const unfollow = trackKeyFocus(this.document);
    inject(DestroyRef).onDestroy(() => {
      untrack();
      unnote();
      unguard();
      unfollow();
      if (this.sequenceTimer !== null) clearTimeout(this.sequenceTimer);
    });
  }

  protected secretKey(e: KeyboardEvent): void {
    const complete = this.sequence.press(e);
    if (complete === null) return;
    if (complete) this.theme.activateSecretAccent();
    if (this.sequenceTimer !== null) clearTimeout(this.sequenceTimer);
    this.sequenceTimer = null;
    if (this.sequence.progress > 0) {
      this.sequenceTimer = setTimeout(() => this.sequence.reset(), SECRET_TIMEOUT_MS);
    }
  }

  /** The native window behind the page takes the page's colour, so resizing shows no seam. */
  private pushBackground(): void {
    const view = this.document.defaultView;
    if (!view) return;
    const colour = view.getComputedStyle(this.document.documentElement).getPropertyValue('--color-bg-popover').trim();
    // Only the seam while resizing depends on it: nothing the user asked for is undone.
    if (colour !== '') this.api.setWindowBackground(colour).catch(() => undefined);
  }

  private async loadSparkles(): Promise<void> {
    const { SparklesComponent } = await import('../../ui/sparkles/sparkles.component');
    this.sparklesHost().createComponent(SparklesComponent);
  }
}
