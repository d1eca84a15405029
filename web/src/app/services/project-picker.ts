import { computed, signal } from '@angular/core';
import { PendroApi, Unsubscribe } from '../bridge/pendro-api';
import type { ProjectInfo } from '../bridge/wire';
import { StopwatchPlace, StopwatchStore } from '../stores/stopwatch-store';

/** The popover's project list, and the project that waits while a running lot is confirmed. */
export class ProjectPicker {
  private readonly projectsState = signal<ProjectInfo[]>([]);
  private readonly openState = signal(false);
  private readonly waiting = signal<ProjectInfo | null>(null);
  /** The native time, in seconds, at which the projects' times of the day were last read. */
  private readonly readAt = signal(0);
  private loads = 0;
  private readonly subscriptions: Unsubscribe[];

  readonly projects = this.projectsState.asReadonly();
  readonly open = this.openState.asReadonly();
  readonly visible = computed(() => this.projectsState().length >= 2);
  readonly current = computed(() => {
    const projects = this.projectsState();
    return projects.find((project) => project.current) ?? projects[0] ?? null;
  });
  readonly pending = computed(() => (this.store.snapshot()?.status.state === 'running' ? this.waiting() : null));
  /**
   * Each project's time of the day by its id, the running lot counted up to now as the popover's
   * own clock counts it: a read counts it only up to the time of the read, and no change comes to
   * read them again while a lot just runs. The running lot's project is the one last used when it
   * started: no entry starts after the open one.
   */
  readonly todaySeconds = computed(() => {
    const status = this.store.snapshot()?.status;
    const running = status?.state === 'running' ? status : null;
    const grown = running ? Math.max(0, this.store.nowSeconds() - Math.max(this.readAt(), running.since)) : 0;
    return new Map(this.projectsState().map((p) => [p.id, p.today_seconds + (running && p.last_used_at === running.since ? grown : 0)]));
  });

  /** `shown`: the screen the user looks at, which tells the refusal of a switch asked from the tray. */
  constructor(
    private readonly api: PendroApi,
    private readonly store: StopwatchStore,
    shown: () => StopwatchPlace = () => 'popover',
  ) {
    this.subscriptions = [
      api.onChanged(() => void this.load()),
      api.onProjectSwitchRequested((id) => void this.choose(id, shown())),
    ];
    void this.load();
  }

  async load(): Promise<void> {
    const load = ++this.loads;
    try {
      const catalog = await this.api.catalog();
      if (load !== this.loads) return;
      this.readAt.set(this.store.nowSeconds());
      this.projectsState.set(catalog.projects.filter((project) => !project.archived));
      if (this.store.snapshot()?.status.state !== 'running') this.waiting.set(null);
    } catch {
      // the list keeps what it showed
    }
  }

  toggle(): void {
    if (this.openState()) {
      this.openState.set(false);
      return;
    }
    this.openState.set(true);
    void this.load();
  }

  collapse(): void {
    this.openState.set(false);
  }

  /** `from`: where the switch was asked, which tells its refusal. */
  async choose(id: number, from: StopwatchPlace = 'popover'): Promise<void> {
    this.openState.set(false);
    let project = this.projectsState().find((candidate) => candidate.id === id);
    if (!project) {
      await this.load();
      project = this.projectsState().find((candidate) => candidate.id === id);
    }
    if (!project || project.id === this.current()?.id) return;
    if (this.store.snapshot()?.status.state === 'running') {
      this.waiting.set(project);
      return;
    }
    await this.store.switchProject(id, false, from);
    await this.load();
  }

  /** `from`: where the question was answered, which tells the switch's refusal. */
  async confirm(from: StopwatchPlace = 'popover'): Promise<void> {
    const project = this.waiting();
    this.waiting.set(null);
    if (!project) return;
    await this.store.switchProject(project.id, true, from);
    await this.load();
  }

  cancel(): void {
    this.waiting.set(null);
  }

  dispose(): void {
    for (const unsubscribe of this.subscriptions.splice(0)) unsubscribe();
  }
}
