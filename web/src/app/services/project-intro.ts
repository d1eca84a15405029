import { computed, signal } from '@angular/core';
import { BridgeError, toBridgeError } from '../bridge/bridge-error';
import { PendroApi, Unsubscribe } from '../bridge/pendro-api';
import { StopwatchStore } from '../stores/stopwatch-store';
import { readChoice, writeChoice } from './local-choices';
import { ProjectPicker } from './project-picker';

export const PROJECT_INTRO_KEY = 'pendro:project-intro';

const DATE_TEXT = /^\d{4}-\d{2}-\d{2}$/;

function readSeen(): string | null {
  const raw = readChoice(PROJECT_INTRO_KEY);
  if (raw == null) return null;
  try {
    const value = JSON.parse(raw) as { day?: unknown } | null;
    const day = value?.day;
    return typeof day === 'string' && DATE_TEXT.test(day) ? day : null;
  } catch {
    return null;
  }
}

/** Asks once a local day, in the popover, which project the user works on. */
export class ProjectIntro {
  private readonly enabledState = signal(true);
  private readonly seenState = signal<string | null>(readSeen());
  private readonly choice = signal<number | null>(null);
  private readonly refusalState = signal<BridgeError | null>(null);
  private readonly subscriptions: Unsubscribe[] = [];

  readonly enabled = this.enabledState.asReadonly();
  /** Why "Never ask" was refused: the question stays, saying so. */
  readonly refusal = this.refusalState.asReadonly();
  readonly seen = this.seenState.asReadonly();

  readonly visible = computed(() => {
    if (!this.applies || !this.enabledState() || this.blocked() || !this.picker.visible()) return false;
    const today = this.store.snapshot()?.today.date;
    return today != null && today !== this.seenState();
  });

  readonly selected = computed(() => {
    const chosen = this.choice();
    const listed = this.picker.projects().find((project) => project.id === chosen);
    return listed ?? this.picker.current();
  });

  constructor(
    private readonly api: PendroApi,
    private readonly store: StopwatchStore,
    private readonly picker: ProjectPicker,
    private readonly applies: boolean,
    private readonly blocked: () => boolean,
  ) {
    if (applies) this.subscriptions.push(api.onChanged(() => void this.refresh()));
    void this.refresh();
  }

  async refresh(): Promise<void> {
    if (!this.applies) return;
    try {
      const settings = await this.api.settingsSnapshot('values');
      this.enabledState.set(settings.project_prompt);
    } catch {
      // keeps the last value
    }
  }

  select(id: number): void {
    this.choice.set(id);
  }

  continueWith(): void {
    const selected = this.selected();
    this.markSeen();
    if (selected) void this.picker.choose(selected.id);
  }

  skip(): void {
    this.markSeen();
  }

  /**
   * The question goes once the setting is written: went at once, a refused write would bring it
   * back the next day without a word.
   */
  async never(): Promise<void> {
    this.refusalState.set(null);
    try {
      await this.api.setSetting('project_prompt', false);
    } catch (error) {
      this.refusalState.set(toBridgeError(error));
      return;
    }
    this.markSeen();
    this.enabledState.set(false);
  }

  dispose(): void {
    for (const unsubscribe of this.subscriptions.splice(0)) unsubscribe();
  }

  private markSeen(): void {
    this.refusalState.set(null);
    const today = this.store.snapshot()?.today.date ?? null;
    this.seenState.set(today);
    this.choice.set(null);
    writeChoice(PROJECT_INTRO_KEY, JSON.stringify({ day: today }));
  }
}
