import { computed, Injectable, signal } from '@angular/core';
import { BridgeError, isStaleCode } from '../../bridge/bridge-error';
import { PendroApi, Unsubscribe } from '../../bridge/pendro-api';
import type { SettingsSnapshot } from '../../bridge/wire';
import { createSettingsStore } from './store-injection';
import { ActivityTest, attempt, Generations } from './store-support';

/** The settings values (and, once asked, the assistant integrations' statuses) and their writes. */
@Injectable({ providedIn: 'root', useFactory: () => createSettingsStore((api, active) => new SettingsStore(api, active)) })
export class SettingsStore {
  private readonly snapshotState = signal<SettingsSnapshot | null>(null);
  private readonly busyState = signal(false);
  private readonly errorState = signal<BridgeError | null>(null);
  private readonly staleState = signal(false);
  private readonly loadedState = signal(false);

  readonly snapshot = this.snapshotState.asReadonly();
  readonly busy = this.busyState.asReadonly();
  readonly error = this.errorState.asReadonly();
  readonly stale = this.staleState.asReadonly();
  readonly loaded = this.loadedState.asReadonly();
  readonly claudeLoaded = computed(() => {
    const snap = this.snapshotState();
    return snap != null && snap.claude_code != null && snap.claude_desktop != null;
  });

  private readonly generations = new Generations();
  /** The failure of a read (of the values, or of the statuses), which the same read succeeding takes away. */
  private readFailure: { error: BridgeError; statuses: boolean } | null = null;
  /** The running write's tab was left: its refusal is told on no other tab. */
  private writeLeft = false;
  private readsInFlight = 0;
  private withClaude = false;
  /**
   * The integrations' statuses are read apart from the values: asking the companion program may
   * take up to its time limit (a companion that hangs), and the values' reads, which every write
   * waits for, must not wait with it. One status read at a time; asked again meanwhile, it runs
   * once more when it ends.
   */
  private readonly claudeGenerations = new Generations();
  private claudeInFlight: Promise<void> | null = null;
  private claudeAgain = false;
  private readonly unsubscribe: Unsubscribe;

  constructor(
    private readonly api: PendroApi,
    private readonly active: ActivityTest,
  ) {
    this.unsubscribe = api.onChanged(() => {
      if (this.active()) void this.reload();
    });
  }

  /** Reads the settings; true when the answer was read (or dropped for a newer read). */
  async reload(): Promise<boolean> {
    if (this.withClaude) void this.readClaude();
    const generation = this.generations.next();
    this.readsInFlight++;
    const outcome = await attempt(() => this.api.settingsSnapshot('values'));
    this.readsInFlight--;
    if (!this.generations.isCurrent(generation)) return true;
    if (!outcome.ok) {
      this.recordRead(outcome.error, false);
      return false;
    }
    this.readSucceeded(false);
    // The statuses last read stay until their own read answers.
    const shown = this.snapshotState();
    this.snapshotState.set(shown ? { ...outcome.value, claude_code: shown.claude_code, claude_desktop: shown.claude_desktop } : outcome.value);
    this.loadedState.set(true);
    this.staleState.set(false);
    if (isStaleCode(this.errorState()?.code)) this.errorState.set(null);
    return true;
  }

  loadClaude(): Promise<boolean> {
    this.withClaude = true;
    return this.reload();
  }

  preload(tab: string): Promise<boolean> {
    return tab === 'integrations' ? this.loadClaude() : this.reload();
  }

  refreshOnFocus(): void {
    if (this.active() && this.readsInFlight === 0 && !this.busyState()) void this.reload();
  }

  set(key: string, value: string | boolean): Promise<boolean> {
    const text = typeof value === 'boolean' ? (value ? 'true' : 'false') : value;
    return this.write(() => this.api.setSetting(key, text));
  }

  setValue(key: string, value: string | boolean): Promise<boolean> {
    return this.set(key, value);
  }

  install(): Promise<boolean> {
    return this.write(() => this.api.integrationInstall(), true);
  }

  uninstall(): Promise<boolean> {
    return this.write(() => this.api.integrationUninstall(), true);
  }

  dismissError(): void {
    this.errorState.set(null);
  }

  /** The tab shown changed: the refusal of a write still running is told on no other tab. */
  tabLeft(): void {
    if (this.busyState()) this.writeLeft = true;
  }

  reset(): void {
    this.generations.next();
    this.claudeGenerations.next();
    this.claudeAgain = false;
    this.withClaude = false;
    // Statuses read for an earlier showing are not told as today's.
    const shown = this.snapshotState();
    if (shown) this.snapshotState.set({ ...shown, claude_code: null, claude_desktop: null });
    this.loadedState.set(false);
    this.errorState.set(null);
    this.staleState.set(false);
  }

  dispose(): void {
    this.unsubscribe();
  }

  private async write(run: () => Promise<unknown>, claude = false): Promise<boolean> {
    if (this.busyState() || this.staleState()) return false;
    if (claude) this.withClaude = true;
    this.busyState.set(true);
    this.errorState.set(null);
    this.writeLeft = false;
    try {
      const outcome = await attempt(run);
      const reloaded = await this.reload();
      // An install or removal of the hooks shows once their status is read again.
      if (claude) await this.claudeSettled();
      // A failed reload has recorded its own error, which says more about the store's state.
      if (!outcome.ok && reloaded && !this.writeLeft) this.record(outcome.error);
      return outcome.ok;
    } finally {
      this.busyState.set(false);
    }
  }

  /** Reads the integrations' statuses into the snapshot shown; the values come from their own reads. */
  private readClaude(): Promise<void> {
    if (this.claudeInFlight) {
      this.claudeAgain = true;
      return this.claudeInFlight;
    }
    const generation = this.claudeGenerations.next();
    const read = attempt(() => this.api.settingsSnapshot('all')).then((outcome) => {
      if (!this.claudeGenerations.isCurrent(generation)) return;
      if (!outcome.ok) {
        this.recordRead(outcome.error, true);
        return;
      }
      this.readSucceeded(true);
      const shown = this.snapshotState();
      this.snapshotState.set(shown ? { ...shown, claude_code: outcome.value.claude_code, claude_desktop: outcome.value.claude_desktop } : outcome.value);
      this.loadedState.set(true);
    });
    this.claudeInFlight = read.finally(() => {
      this.claudeInFlight = null;
      if (this.claudeAgain && this.withClaude) {
        this.claudeAgain = false;
        void this.readClaude();
      }
    });
    return this.claudeInFlight;
  }

  /** Waits for the status reads in flight, and the one asked again meanwhile. */
  private async claudeSettled(): Promise<void> {
    while (this.claudeInFlight) await this.claudeInFlight;
  }

  private recordRead(error: BridgeError, statuses: boolean): void {
    this.record(error);
    this.readFailure = { error, statuses };
  }

  /** What the same read said when it failed no longer holds. */
  private readSucceeded(statuses: boolean): void {
    const failure = this.readFailure;
    if (failure?.statuses !== statuses) return;
    if (this.errorState() === failure.error) this.errorState.set(null);
    this.readFailure = null;
  }

  private record(error: BridgeError): void {
    this.errorState.set(error);
    if (isStaleCode(error.code)) this.staleState.set(true);
  }
}
