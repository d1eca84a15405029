import { signal } from '@angular/core';
import { BridgeError, toBridgeError } from '../bridge/bridge-error';
import { PendroApi, Unsubscribe } from '../bridge/pendro-api';
import { Motion, popDuration } from './motion';

export type Screen = 'chrono' | 'settings';
export type Phase = 'compact' | 'expanding' | 'popping' | 'expanded' | 'unpopping' | 'collapsing';
export type Side = 'left' | 'right';

export interface Stage {
  side: Side;
  width: number;
  height: number;
}

/** Tabs that the native side may ask for with "pendro://open-tab". */
export const OPEN_TAB_NAMES: readonly string[] = ['day', 'week', 'general', 'projects'];

/** Loads what a settings tab needs before the window grows. */
export type PanelPreloader = (tab: string) => Promise<unknown>;

export interface ScreenServiceOptions {
  preload: PanelPreloader;
  closeAtStart: boolean;
  motion: Motion | null;
}

/**
 * Moves the one window between the popover and the settings screen: the native side
 * animates the frame, this service keeps the page's layout still meanwhile.
 */
export class ScreenService {
  private readonly screenState = signal<Screen>('chrono');
  private readonly phaseState = signal<Phase>('compact');
  private readonly stageState = signal<Stage | null>(null);
  private readonly entryTabState = signal('general');
  private readonly requestedTabState = signal<{ tab: string; seq: number } | null>(null);
  private readonly failureState = signal<BridgeError | null>(null);

  readonly screen = this.screenState.asReadonly();
  readonly phase = this.phaseState.asReadonly();
  readonly stage = this.stageState.asReadonly();
  readonly entryTab = this.entryTabState.asReadonly();
  readonly requestedTab = this.requestedTabState.asReadonly();
  /** Why the settings last asked for could not open (the popover says so), until the next try. */
  readonly failure = this.failureState.asReadonly();

  private side: Side = 'right';
  private opening: Promise<void> | null = null;
  private closing: Promise<void> | null = null;
  private readonly startupClose: Promise<void>;
  private readonly subscriptions: Unsubscribe[];

  constructor(
    private readonly api: PendroApi,
    private readonly options: ScreenServiceOptions,
  ) {
    this.startupClose = options.closeAtStart ? api.closeSettings().catch(() => undefined) : Promise.resolve();
    this.subscriptions = [
      api.onOpenSettings(() => void this.openSettings()),
      api.onCloseSettings(() => void this.closeSettings()),
      api.onOpenTab((tab) => {
        if (OPEN_TAB_NAMES.includes(tab)) this.showTab(tab);
      }),
    ];
  }

  openSettings(animate = true, tab = 'general'): Promise<void> {
    if (this.opening) return this.opening;
    if (this.screenState() === 'settings' && !this.closing) return Promise.resolve();
    const waitFor = this.closing;
    const opening = this.runOpen(animate, tab, waitFor).finally(() => {
      if (this.opening === opening) this.opening = null;
    });
    this.opening = opening;
    return opening;
  }

  closeSettings(): Promise<void> {
    if (this.closing) return this.closing;
    const closing = this.runClose().finally(() => {
      if (this.closing === closing) this.closing = null;
    });
    this.closing = closing;
    return closing;
  }

  showTab(tab: string): void {
    if (this.screenState() === 'settings' && !this.closing) {
      const previous = this.requestedTabState()?.seq ?? 0;
      this.requestedTabState.set({ tab, seq: previous + 1 });
      return;
    }
    void this.openSettings(true, tab);
  }

  dispose(): void {
    for (const unsubscribe of this.subscriptions.splice(0)) unsubscribe();
  }

  private async runOpen(animate: boolean, tab: string, closing: Promise<void> | null): Promise<void> {
    await this.startupClose;
    if (closing) await closing;
    if (this.screenState() === 'settings') return;
    const motion = animate ? this.options.motion : null;
    this.entryTabState.set(tab);
    this.failureState.set(null);
    try {
      await this.options.preload(tab);
    } catch {
      // the tab shows its own loading state
    }
    let frame;
    try {
      frame = await this.api.prepareSettings();
    } catch (error) {
      this.failureState.set(toBridgeError(error));
      return;
    }
    this.side = frame.side;
    this.stageState.set({ side: frame.side, width: frame.width, height: frame.height });
    this.screenState.set('settings');
    this.phaseState.set('expanding');
    if (motion) {
      await motion.frame();
      await motion.frame();
    }
    try {
      await this.api.openSettings();
    } catch (error) {
      this.failureState.set(toBridgeError(error));
      this.toCompact();
      await this.api.closeSettings().catch(() => undefined);
      return;
    }
    this.stageState.set(null);
    if (!motion) {
      this.phaseState.set('expanded');
      return;
    }
    this.phaseState.set('popping');
    await motion.delay(popDuration(motion.reduced()));
    if (this.phaseState() === 'popping') this.phaseState.set('expanded');
  }

  private async runClose(): Promise<void> {
    if (this.opening) await this.opening.catch(() => undefined);
    if (this.screenState() === 'chrono') return;
    const motion = this.options.motion;
    if (motion) {
      this.phaseState.set('unpopping');
      await motion.delay(popDuration(motion.reduced()));
      const viewport = motion.viewport();
      this.stageState.set({ side: this.side, width: viewport.width, height: viewport.height });
    }
    this.phaseState.set('collapsing');
    if (motion) {
      await motion.frame();
      await motion.frame();
    }
    // The page goes back to the popover whatever the native side did with the frame: the timer
    // shows again, and the next opening asks the frame anew.
    await this.api.closeSettings().catch(() => undefined);
    this.toCompact();
  }

  private toCompact(): void {
    this.screenState.set('chrono');
    this.phaseState.set('compact');
    this.stageState.set(null);
  }
}
