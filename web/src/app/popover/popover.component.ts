import {
  afterNextRender, afterRenderEffect, ChangeDetectionStrategy, Component, computed, DestroyRef, ElementRef, inject, Injector,
  viewChild,
} from '@angular/core';
import {
  AlertComponent, ButtonComponent, PopoverHeaderComponent, refocusOnChange, refocusWhileGreyed, tabStops, focusControl, lastInputWasKey, revealControl, revealMessage,
} from '../../ui';
import { isStaleCode } from '../bridge/bridge-error';
import { INSIDE_SHELL } from '../bridge/providers';
import { shellCloseWindow } from '../bridge/shell-interface';
import { formatDayLabel, lotSummary, lotTitle } from '../format';
import { errorText, LanguageService } from '../i18n';
import { PermissionsIntro } from '../services/permissions-intro';
import { ProjectIntro } from '../services/project-intro';
import { ProjectPicker } from '../services/project-picker';
import { ScreenService } from '../services/screen.service';
import { Updater } from '../services/updater';
import { errorField } from '../stores/start-form';
import { StopwatchStore } from '../stores/stopwatch-store';
import { ErrorBannerComponent } from './error-banner.component';
import { isSettingsShortcut, isStopShortcut, isSubmitShortcut } from './keys';
import { MoreMenuComponent } from './more-menu.component';
import { PermissionsViewComponent } from './permissions-view.component';
import { ProjectIntroViewComponent } from './project-intro-view.component';
import { ProjectPickerComponent } from './project-picker.component';
import { ProjectSwitchDialogComponent } from './project-switch-dialog.component';
import { QuitDialogComponent } from './quit-dialog.component';
import { RunningViewComponent } from './running-view.component';
import { SettingsOpener } from './settings-opener';
import { StartViewComponent } from './start-view.component';

@Component({
  selector: 'app-popover',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [
    AlertComponent, ButtonComponent, ErrorBannerComponent, MoreMenuComponent, PermissionsViewComponent,
    PopoverHeaderComponent, ProjectIntroViewComponent, ProjectPickerComponent, ProjectSwitchDialogComponent,
    QuitDialogComponent, RunningViewComponent, StartViewComponent,
  ],
  host: {
    '(document:keydown)': 'key($event)',
    '(window:focus)': 'focused()',
  },
  templateUrl: './popover.component.html',
  styleUrl: './popover.component.css',
})
export class PopoverComponent {
  protected readonly lang = inject(LanguageService);
  protected readonly t = this.lang.t;
  protected readonly store = inject(StopwatchStore);
  protected readonly picker = inject(ProjectPicker);
  protected readonly projectIntro = inject(ProjectIntro);
  protected readonly permissions = inject(PermissionsIntro);
  protected readonly updater = inject(Updater);
  private readonly screen = inject(ScreenService);
  private readonly insideShell = inject(INSIDE_SHELL);
  private readonly host = inject<ElementRef<HTMLElement>>(ElementRef);
  private readonly injector = inject(Injector);
  private readonly opener = inject(SettingsOpener);
  private readonly frame = viewChild.required<ElementRef<HTMLElement>>('frame');

  /** What fills the popover: its change may take away the control that held the focus. */
  private readonly shown = computed(() => {
    if (this.store.quitting() && this.quitSummary()) return 'quit';
    if (this.switchSummary()) return 'project-switch';
    if (this.permissions.visible()) return 'permissions';
    if (this.projectIntro.visible()) return 'project-intro';
    return this.store.snapshot() ? this.store.view() : 'loading';
  });
  /** The view in place: pausing or resuming keeps the running view where it was. */
  private readonly place = computed(() => (this.shown() === 'paused' ? 'running' : this.shown()));

  protected readonly subtitle = computed(() => {
    if (this.permissions.visible()) return this.t()('permissions.subtitle');
    const snap = this.store.snapshot();
    const day = formatDayLabel(snap?.today.date ?? null, this.lang.language());
    return `${day} · ${this.t()(this.stateKey())}`;
  });

  private readonly stateKey = computed(() => {
    const status = this.store.snapshot()?.status;
    const countdown = this.store.countdown();
    if (countdown?.ringing) return 'popover.ringing';
    if (status?.state === 'running' && countdown) return 'popover.timer';
    if (status?.state === 'running') return 'popover.running';
    if (status?.state === 'paused') return 'popover.paused';
    return 'popover.idle';
  });

  /**
   * The popover's own failures; the start or switch form's refusal while that form shows and
   * holds what it judged, when no field of it takes the refusal; none from the settings screen,
   * unless it greys the popover too.
   */
  private readonly heldError = computed(() => {
    const held = this.store.refusal();
    if (!held) return null;
    if (held.form === null || held.form === 'popover' || isStaleCode(held.error.code)) return held.error;
    const view = this.store.view();
    if (held.form !== view || (view !== 'start' && view !== 'switch')) return null;
    const error = this.store.refusalFor(view);
    return error && errorField(error.code, this.store.form()) === null ? error : null;
  });
  /** Else the settings asked for (its button, the Day button, a key) that could not open. */
  protected readonly bannerError = computed(() => this.heldError() ?? this.screen.failure());
  protected readonly bannerText = computed(() => {
    const error = this.bannerError();
    return error ? errorText(error, this.t()) : '';
  });

  /**
   * The offered version, and whether the check already knows its install would be refused; or a
   * failed install, whose offer would otherwise just go without a word.
   */
  protected readonly offer = computed(() => {
    const status = this.updater.status();
    const stranded = status.kind === 'error' && status.phase === 'install' && status.code === 'update_swap_stranded';
    // Running from a copy in a staging folder is told whatever the feed says, until the copy is back.
    const copy = this.updater.stagedCopy();
    const staged = copy && !stranded ? (copy.place === 'installed' ? 'popover.update.stagedInstalled' : 'popover.update.staged') : null;
    if (staged) return { version: '', declined: false, failed: false, stranded: false, staged };
    if (status.kind === 'error' && status.phase === 'install') {
      return { version: '', declined: false, failed: true, stranded, staged: null };
    }
    return status.kind === 'available' && this.updater.updateAvailable()
      ? { version: status.version, declined: !!status.declined, failed: false, stranded: false, staged: null }
      : null;
  });

  protected readonly quitSummary = computed(() => {
    const snap = this.store.snapshot();
    return snap ? lotSummary(snap.status, this.store.clockSeconds()) : null;
  });
  protected readonly switchSummary = computed(() => (this.picker.pending() ? this.quitSummary() : null));

  protected readonly liveText = computed(() => {
    const status = this.store.snapshot()?.status;
    const lot = status && status.state !== 'idle' ? lotTitle(status.lot) : '';
    const fill = (key: string) => this.lang.fill(this.t()(key), { lot });
    if (this.store.view() === 'switch') return this.t()('popover.live.switch');
    if (this.store.countdown()?.ringing) return fill('popover.live.ringing');
    if (status?.state === 'running') return fill('popover.live.running');
    if (status?.state === 'paused') return fill('popover.live.paused');
    return this.t()('popover.live.idle');
  });

  constructor() {
    const back = this.opener.comeBack();
    inject(DestroyRef).onDestroy(() => this.opener.leave());
    // Where the screen cuts the window the frame scrolls: a view that takes another's place opens
    // at its top, not at the last one's scroll, which would hide its header and what it is about.
    // Brought by a key, it shows the control the focus lands on (a pointer's user looks at the
    // head; a keyboard's at the focus).
    let before: string | undefined;
    afterRenderEffect(() => {
      const place = this.place();
      const was = before;
      before = place;
      if (was === undefined || was === place) return;
      this.frame().nativeElement.scrollTop = 0;
      // A focus that lands later, once the view's buttons are enabled, follows the page's rule for
      // the focus after a key (`trackKeyFocus`).
      if (lastInputWasKey()) revealControl(document.activeElement);
    });
    // An error that appears at the top while the frame is scrolled would go unseen, and the content
    // would move under the pointer with nothing to say why.
    afterRenderEffect(() => {
      if (this.bannerText()) revealMessage(this.host.nativeElement.querySelector<HTMLElement>('app-error-banner'));
    });
    // A refusal that greys the main area (the database busy) makes it inert with the control a key
    // had pressed there, which no key reaches any more and from which Tab goes nowhere: the focus
    // goes to the banner's Retry, from where Tab runs through the header and the project picker.
    // Once Retry is answered, the banner goes with the focus: it comes back to that control.
    refocusWhileGreyed(() => this.store.stale(), this.host.nativeElement,
      () => this.host.nativeElement.querySelector('app-error-banner button'), () => tabStops(this.host.nativeElement)[0]);
    // The start or switch form comes in place of what held the focus (the project question once
    // answered, the running view after a stop or "Switch lot"): the caret goes to the lot's name.
    // The running view coming in place of the form (a start, a switch) or of the project question
    // takes it on its first action; opened on a running lot, the popover leaves the focus alone, so no stray key stops it.
    // Back from the settings, the control that opened them has it again, else the form's name,
    // else the first control; the quit question, asked from the menu, gives it back to the menu.
    refocusOnChange(() => this.shown(), (shown, before) => {
      const host = this.host.nativeElement;
      if (shown === 'quit' || shown === 'project-switch') return null;
      const form = shown === 'start' || shown === 'switch' ? host.querySelector('.main app-start-view input') : null;
      if (before === undefined && back !== undefined) return (back ? host.querySelector(back) : null) ?? form ?? tabStops(host)[0];
      if (form) return form;
      if (before === 'quit') return host.querySelector('app-more-menu .trigger');
      const answered = before === 'start' || before === 'switch' || before === 'project-intro';
      return (shown === 'running' || shown === 'paused') && answered ? host.querySelector('.main app-running-view .actions button') : null;
    });
  }

  /** "Stop the running lot?" answered Cancel: the focus goes back to the project picker. */
  protected cancelSwitch(): void {
    this.picker.cancel();
    afterNextRender(() => focusControl(this.host.nativeElement.querySelector<HTMLElement>('app-project-picker .trigger')), { injector: this.injector });
  }

  protected openDay(): void {
    this.opener.openFrom('p-button.day button');
    void this.screen.openSettings(true, 'day');
  }

  protected openUpdates(): void {
    this.opener.openFrom('p-alert.update button');
    void this.screen.openSettings(true, 'updates');
  }

  protected openSettings(): void {
    this.opener.openFrom('p-button.settings button');
    void this.screen.openSettings();
  }

  protected focused(): void {
    this.store.tick();
    void this.projectIntro.refresh();
  }

  protected key(e: KeyboardEvent): void {
    if (e.isComposing) return;
    // An answer or a start given with Enter hands the focus to the next view's first button (Stop,
    // in the running view): the same Enter held down must not press it too.
    if (e.repeat && e.key === 'Enter' && e.target instanceof HTMLButtonElement) {
      e.preventDefault();
      return;
    }
    const quitting = this.store.quitting();
    if (e.key === 'Escape') {
      e.preventDefault();
      if (quitting) this.store.cancelQuit();
      else if (this.picker.pending()) this.cancelSwitch();
      else if (this.picker.open()) this.picker.collapse();
      else if (this.insideShell) {
        if (this.projectIntro.visible()) this.projectIntro.skip();
        // A window the shell could not hide stays in view, where the next Escape tries again.
        void shellCloseWindow().catch(() => undefined);
      }
      return;
    }
    if (quitting) return;
    if (isSettingsShortcut(e)) {
      e.preventDefault();
      this.opener.openFrom(null);
      void this.screen.openSettings();
      return;
    }
    const view = this.store.view();
    const free = !this.store.stale() && !this.picker.pending() && !this.projectIntro.visible() && !this.permissions.visible();
    if (isSubmitShortcut(e)) {
      e.preventDefault();
      if (free && view === 'start') void this.store.start();
      if (free && view === 'switch') void this.store.switchLot();
      return;
    }
    if (isStopShortcut(e)) {
      e.preventDefault();
      if (free && view !== 'start') void this.store.stop();
    }
  }
}
