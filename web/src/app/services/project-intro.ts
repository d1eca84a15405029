import { computed, signal } from '@angular/core';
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
  private readonly subscriptions: Unsubscribe[] = [];

  readonly enabled = this.enabledState.asReadonly();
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

  never(): void {
    this.markSeen();
    this.enabledState.set(false);
    this.api.setSetting('project_prompt', false).catch(() => undefined);
  }

  dispose(): void {
    for (const unsubscribe of this.subscriptions.splice(0)) unsubscribe();
  }

  private markSeen(): void {
    const today = this.store.snapshot()?.today.date ?? null;
    this.seenState.set(today);
    this.choice.set(null);
    writeChoice(PROJECT_INTRO_KEY, JSON.stringify({ day: today }));
  }
}
