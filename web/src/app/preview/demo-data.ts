// Demonstration fixtures of the preview mode: plain data, built per scenario around `now`.
import type { EntrySource, SettingsSnapshot } from '../bridge/wire';
import type { AbsenceRecord } from './holidays';
import { addDays, mondayOf } from './holidays';
import type { Scenario } from './scenarios';

export interface DemoLot {
  id: number;
  projectId: number;
  parent_monday_id: string | null;
  parent_label: string | null;
  subtask: string | null;
  subtask_monday_id: string | null;
  name: string | null;
}

export interface DemoEntry {
  id: number;
  lotId: number;
  start: number;
  end: number | null;
  removed: boolean;
  note: string | null;
  source: EntrySource | null;
  workdir: string | null;
  until: number | null;
}

export interface DemoProject {
  id: number;
  name: string;
  is_default: boolean;
  archived: boolean;
  color: number | null;
  goal_minutes: number | null;
  folders: string[];
  /** Seconds shown for a project that holds no demo entry today. */
  todaySeconds: number;
  lastUsedAt: number | null;
}

export interface DemoParent {
  projectId: number;
  monday_id: string;
  label: string | null;
  color: number | null;
  pinned: boolean;
  archived: boolean;
  last_seen: number | null;
}

export interface DemoSubtask {
  id: number;
  projectId: number;
  name: string;
  parentMondayId: string | null;
  isBase: boolean;
  monday_item_id: string | null;
  forgotten: boolean;
}

export type DemoStatus =
  | { state: 'idle' }
  | { state: 'running'; entryId: number }
  | { state: 'paused'; lotId: number; since: number; duration: number; remaining: number | null };

export interface DemoWorld {
  home: string;
  projects: DemoProject[];
  currentProjectId: number;
  main: string;
  parents: DemoParent[];
  subtasks: DemoSubtask[];
  lots: DemoLot[];
  entries: DemoEntry[];
  status: DemoStatus;
  dayStatus: 'open' | 'closed' | 'declared' | 'to_redeclare';
  settings: SettingsSnapshot;
  absences: AbsenceRecord[];
  plannedPauses: { id: number; from: number; to: number }[];
}

export const DEMO_HOME = '/home/camille';

const LOTS: Omit<DemoLot, 'id' | 'projectId'>[] = [
  { parent_monday_id: '4821907733', parent_label: 'Refonte du tunnel de commande', subtask: 'Front', subtask_monday_id: null, name: null },
  { parent_monday_id: '4821907801', parent_label: 'API de facturation', subtask: 'Back', subtask_monday_id: null, name: null },
  { parent_monday_id: '4821908120', parent_label: 'Recette du sprint 42', subtask: 'Recettage', subtask_monday_id: null, name: null },
  { parent_monday_id: '4821907733', parent_label: 'Refonte du tunnel de commande', subtask: 'Maquette', subtask_monday_id: null, name: null },
  { parent_monday_id: null, parent_label: null, subtask: 'Front', subtask_monday_id: null, name: 'Point d’équipe' },
  { parent_monday_id: '4821909044', parent_label: null, subtask: 'Back', subtask_monday_id: null, name: null },
  { parent_monday_id: '4821907801', parent_label: 'API de facturation', subtask: 'Relances', subtask_monday_id: '4821911502', name: null },
  { parent_monday_id: null, parent_label: null, subtask: 'Back', subtask_monday_id: null, name: 'Veille technique' },
  { parent_monday_id: '4821908120', parent_label: 'Recette du sprint 42', subtask: 'Front', subtask_monday_id: null, name: null },
];

const LONG_LOT: Omit<DemoLot, 'id' | 'projectId'> = {
  parent_monday_id: '4821912345',
  parent_label: 'Migration complète de l’espace client vers la nouvelle plateforme de paiement et de facturation',
  subtask: 'Intégration des maquettes responsives de toutes les pages du parcours de souscription',
  subtask_monday_id: '4821912399',
  name: null,
};

const BASE_SUBTASKS = ['Back', 'Front', 'Recettage', 'Maquette'];

export function defaultSettings(): SettingsSnapshot {
  return {
    menu_title_show: true,
    menu_title_seconds: true,
    ai_integration: true,
    global_shortcuts: true,
    launch_at_login: false,
    daily_goal_minutes: 420,
    work_days: [1, 2, 3, 4, 5],
    rest_pattern: 'weekly',
    close_reminder: null,
    rounding_minutes: 0,
    forgotten_lot_minutes: 0,
    timer_ring: true,
    timer_sound: 'Glass',
    timer_reminder_minutes: 2,
    absence_minutes: 0,
    project_prompt: true,
    auto_close_days: true,
    claude_code: { installed: true, error: null },
    claude_desktop: 'connected',
  };
}

function scenarioSettings(scenario: Scenario): SettingsSnapshot {
  const settings = defaultSettings();
  switch (scenario) {
    case 'settings-notifications':
      return { ...settings, close_reminder: '18:30', forgotten_lot_minutes: 120, rounding_minutes: 15, absence_minutes: 10 };
    case 'settings-ai-off':
      return { ...settings, ai_integration: false, claude_code: { installed: false, error: null }, claude_desktop: 'unknown' };
    case 'settings-locked':
      return { ...settings, global_shortcuts: false };
    case 'settings-desktop-not-installed':
      return { ...settings, launch_at_login: true, claude_desktop: 'not_installed' };
    case 'settings-desktop-installed':
      return { ...settings, launch_at_login: true, claude_desktop: 'installed' };
    case 'settings-desktop-connected':
      return { ...settings, launch_at_login: true, claude_desktop: 'connected' };
    case 'settings-hooks-missing':
      return { ...settings, claude_code: { installed: false, error: null }, claude_desktop: 'installed' };
    case 'settings-hooks-invalid':
      return {
        ...settings,
        claude_code: { installed: false, error: 'hooks illisibles : ~/.claude/settings.json n’est pas du JSON valide' },
        claude_desktop: 'installed',
      };
    case 'day-closed':
    case 'day-declared':
      return { ...settings, rounding_minutes: 15 };
    case 'week-full':
      return { ...settings, work_days: [1, 2, 3, 4, 5, 6, 7] };
    default:
      return settings;
  }
}

const IDLE_GROUP: readonly string[] = [
  'idle', 'timer-launch', 'permissions', 'projects-picker', 'project-startup', 'projects-picker-site',
  'project-startup-site', 'week-empty', 'week-holiday', 'stats-empty', 'settings-notifications', 'settings-ai-on',
  'settings-ai-off', 'settings-desktop-not-installed', 'settings-desktop-installed', 'settings-desktop-connected',
  'settings-hooks-missing', 'settings-hooks-invalid',
];

const PICKER_SCENARIOS: readonly string[] = [
  'projects-picker', 'projects-picker-running', 'project-startup', 'projects-picker-site', 'project-startup-site',
];

/** Local midnight that begins the day of `now` (seconds). */
export function localMidnight(now: number): number {
  const date = new Date(now * 1000);
  date.setHours(0, 0, 0, 0);
  return Math.floor(date.getTime() / 1000);
}

class WorldBuilder {
  private nextEntry = 1;
  readonly world: DemoWorld;

  constructor(
    readonly scenario: Scenario,
    readonly now: number,
  ) {
    this.world = {
      home: DEMO_HOME,
      projects: [],
      currentProjectId: 1,
      main: 'Front',
      parents: [],
      subtasks: [],
      lots: [],
      entries: [],
      status: { state: 'idle' },
      dayStatus: 'open',
      settings: scenarioSettings(scenario),
      absences: [],
      plannedPauses: [],
    };
  }

  lot(index: number): number {
    return this.lotFrom(LOTS[index]);
  }

  lotFrom(fixture: Omit<DemoLot, 'id' | 'projectId'>): number {
    const found = this.world.lots.find(
      (lot) =>
        lot.parent_monday_id === fixture.parent_monday_id && lot.name === fixture.name && lot.subtask === fixture.subtask && lot.subtask_monday_id === fixture.subtask_monday_id,
    );
    if (found) return found.id;
    const id = this.world.lots.length + 1;
    this.world.lots.push({ id, projectId: this.world.currentProjectId, ...fixture });
    return id;
  }

  /** A finished entry; dropped when it would begin before today's local midnight. */
  entry(lotId: number, start: number, end: number | null, extra: Partial<DemoEntry> = {}, allowPastDays = false): number | null {
    if (!allowPastDays && start < localMidnight(this.now)) return null;
    const id = this.nextEntry++;
    this.world.entries.push({ id, lotId, start, end, removed: false, note: null, source: 'manual', workdir: null, until: null, ...extra });
    return id;
  }

  run(lotId: number, since: number, extra: Partial<DemoEntry> = {}): void {
    const start = Math.max(since, localMidnight(this.now));
    const id = this.entry(lotId, start, null, extra)!;
    this.world.status = { state: 'running', entryId: id };
  }

  catalog(): void {
    const world = this.world;
    const now = this.now;
    if (PICKER_SCENARIOS.includes(this.scenario)) {
      const site = this.scenario.endsWith('-site');
      world.projects = [
        project(1, site ? 'Boutique en ligne' : 'Mon projet', true, 0, [DEMO_HOME + '/code/boutique'], 0, now - 600),
        project(2, site ? 'Site vitrine' : 'Application mobile', false, 2, [DEMO_HOME + '/code/mobile'], 5400, now - 86_400),
        project(3, 'Interne', false, 1, [], 1800, now - 3 * 86_400),
      ];
    } else if (this.scenario === 'projects') {
      world.projects = [
        project(1, 'Mon projet', true, null, [], 0, null),
        { ...project(2, 'Boutique en ligne', false, 1, [DEMO_HOME + '/code/boutique', '~/code/boutique-api'], 3600, now - 7200), goal_minutes: 240 },
        { ...project(3, 'Application mobile', false, 2, [DEMO_HOME + '/code/mobile'], 0, now - 2 * 86_400), goal_minutes: 0 },
        { ...project(4, 'Ancien client', false, 3, [], 0, now - 90 * 86_400), archived: true },
      ];
    } else {
      world.projects = [project(1, 'Mon projet', true, null, [], 0, null)];
    }
    if (this.scenario === 'tasks-empty') {
      world.subtasks = BASE_SUBTASKS.map((name, i) => subtask(i + 1, name, null, true, null));
      return;
    }
    world.parents = [
      { projectId: 1, monday_id: '4821907733', label: 'Refonte du tunnel de commande', color: 2, pinned: true, archived: false, last_seen: now - 3600 },
      { projectId: 1, monday_id: '4821907801', label: 'API de facturation', color: null, pinned: true, archived: false, last_seen: now - 7200 },
      { projectId: 1, monday_id: '4821909044', label: null, color: null, pinned: false, archived: false, last_seen: now - 86_400 },
      { projectId: 1, monday_id: '4821908120', label: 'Recette du sprint 42', color: null, pinned: false, archived: false, last_seen: now - 2 * 86_400 },
    ];
    world.subtasks = [
      ...BASE_SUBTASKS.map((name, i) => subtask(i + 1, name, null, true, null)),
      subtask(5, 'Relances', '4821907801', false, '4821911502'),
    ];
  }
}

function project(id: number, name: string, isDefault: boolean, color: number | null, folders: string[], todaySeconds: number, lastUsedAt: number | null): DemoProject {
  return { id, name, is_default: isDefault, archived: false, color, goal_minutes: null, folders, todaySeconds, lastUsedAt };
}

function subtask(id: number, name: string, parentMondayId: string | null, isBase: boolean, itemId: string | null): DemoSubtask {
  return { id, projectId: 1, name, parentMondayId, isBase, monday_item_id: itemId, forgotten: false };
}

/** The demo world of a scenario at `now` (seconds). */
/** Seconds a finished demo day reaches back from its end: the resumed day's six stretches. */
const FINISHED_DAY_SECONDS = 20_000;

/**
 * Where a finished demo day ends: now, or in the small hours (too early for a day's work since
 * midnight) the time that lets the whole day fit after midnight, so the day is never empty.
 */
export function finishedDayEnd(now: number): number {
  return Math.max(now, localMidnight(now) + FINISHED_DAY_SECONDS + 600);
}

export function buildWorld(scenario: Scenario, now: number): DemoWorld {
  const b = new WorldBuilder(scenario, now);
  const world = b.world;
  b.catalog();

  // Lots used on previous days feed the recent list.
  const yesterday = now - 86_400;
  if (scenario !== 'no-recent' && scenario !== 'day-empty') {
    b.entry(b.lot(2), yesterday - 7200, yesterday - 5400, {}, true);
    if (scenario === 'many-recents') {
      [3, 4, 5, 6, 7, 8].forEach((index, i) => b.entry(b.lot(index), yesterday - 3600 * (i + 3), yesterday - 3600 * (i + 3) + 1800, {}, true));
    }
  }

  const twoFinished = () => {
    b.entry(b.lot(0), now - 12_000, now - 7500);
    b.entry(b.lot(1), now - 6600, now - 2833);
  };

  if (IDLE_GROUP.includes(scenario) || scenario === 'many-recents') {
    twoFinished();
  } else if (scenario === 'no-recent' || scenario === 'day-empty') {
    // nothing today
  } else if (scenario === 'day-closed' || scenario === 'day-declared') {
    const end = finishedDayEnd(now);
    b.entry(b.lot(0), end - 12_000, end - 7500);
    b.entry(b.lot(1), end - 6600, end - 2833);
    b.entry(b.lot(4), end - 2400, end - 600, { note: 'Préparation de la démo client' });
    world.dayStatus = scenario === 'day-closed' ? 'closed' : 'declared';
  } else if (scenario === 'day-resumed') {
    // Lots taken up again after others, and one paused for half an hour and resumed: the timeline
    // draws that lot's two pieces as one bar with the break inside it.
    const pattern: [number, number, number][] = [[0, 5400, 600], [1, 2700, 600], [0, 1800, 600], [2, 1500, 1800], [2, 2400, 600], [0, 1200, 0]];
    let start = finishedDayEnd(now) - 20_000;
    for (const [index, length, pause] of pattern) {
      b.entry(b.lot(index), start, start + length);
      start += length + pause;
    }
  } else if (scenario === 'day-short') {
    // one entry of 40 s inside one minute, like 14:18:10 → 14:18:50
    const minute = Math.floor((finishedDayEnd(now) - 1200) / 60) * 60;
    b.entry(b.lot(1), minute + 10, minute + 50);
  } else if (scenario === 'day-break') {
    // half an hour into a planned hour's break: the running lot is only cut once the break ends
    b.run(b.lot(0), now - 12_600);
    world.plannedPauses.push({ id: 1, from: now - 1800, to: now + 1800 });
  } else if (scenario === 'paused') {
    b.entry(b.lot(0), now - 12_000, now - 7500);
    const lotId = b.lot(1);
    b.entry(lotId, now - 600 - 2533, now - 600);
    world.status = { state: 'paused', lotId, since: now - 600, duration: 2533, remaining: null };
  } else if (scenario === 'timer-running') {
    twoFinished();
    b.run(b.lot(2), now - 1800, { source: 'claude-code', workdir: DEMO_HOME + '/code/boutique', until: now + 1067 });
  } else if (scenario === 'timer-ringing') {
    b.run(b.lot(2), now - 3630, { source: 'claude-code', workdir: DEMO_HOME + '/code/boutique', until: now - 30 });
  } else if (scenario === 'claude-launched') {
    twoFinished();
    b.run(b.lot(6), now - 1500, { source: 'claude-code', workdir: DEMO_HOME + '/code/boutique' });
  } else if (scenario === 'no-id') {
    twoFinished();
    b.run(b.lot(7), now - 2533);
  } else if (scenario === 'long-names') {
    twoFinished();
    b.run(b.lotFrom(LONG_LOT), now - 2533, {
      source: 'claude-desktop',
      workdir: DEMO_HOME + '/clients/grand-compte/plateforme-de-paiement/applications/espace-client/front/packages/parcours-souscription',
    });
  } else if (scenario === 'long-day') {
    const runStart = now - 2533;
    for (let i = 24; i >= 1; i--) {
      const start = runStart - i * 1800;
      b.entry(b.lot(i % 4), start, start + 1500);
    }
    b.run(b.lot(1), runStart);
  } else {
    // every other scenario: a lot with a task ID runs, started by hand 2,533 s ago
    twoFinished();
    b.run(b.lot(0), now - 2533);
  }

  if (scenario === 'week-holiday') {
    const monday = mondayOf(localDateText(now));
    world.absences = [
      { date: addDays(monday, 1), kind: 'leave', minutes: null },
      { date: addDays(monday, 3), kind: 'leave', minutes: 210 },
    ];
  }
  return world;
}

export function localDateText(seconds: number): string {
  const d = new Date(seconds * 1000);
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
}
