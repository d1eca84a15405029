import { badName, isTaskId, lotTitle, midnightAfter } from '../format';
import type { BridgeError, MetEntry, RefusalFacts } from '../bridge/bridge-error';
import { EVENTS, PendroApi, Unsubscribe } from '../bridge/pendro-api';
import type {
  Absence,
  AbsenceKind,
  AddEntryRequest,
  Catalog,
  DayReport,
  Draft,
  EditEntryRequest,
  ExpandedFrame,
  ExportFormat,
  LinkTarget,
  ParentEditRequest,
  ProjectRequest,
  SettingsScope,
  SettingsSnapshot,
  Snapshot,
  StartRequest,
  Stats,
  StatsRange,
  SubtaskChoices,
  SubtaskEditRequest,
  SystemInfo,
  UndoResult,
  WeekDayEntry,
  WeekReport,
} from '../bridge/wire';
import { buildWorld, DEMO_HOME, DemoEntry, DemoLot, DemoWorld, localDateText, localMidnight } from './demo-data';
import { addDays, dayGoalSeconds, dayKindOf, holidayName, isoWeekday, mondayOf, OffDay } from './holidays';
import { computeRecoveryBalance, computeStats, countLeaveDays, DemoStats, StatsEntry, StatsProject, statsPeriodStart, STATS_RANGE_TEXTS, StatsRangeText } from './demo-stats';
import { buildDayReport, buildWeekReport, offJson, ReportEntry } from './demo-reports';
import { catalogOf, choicesFor, currentProject, entriesOfDay, liveEntries, lotById, lotJson, openEntry, snapshotOf, todayOf } from './preview-world';
import type { Scenario } from './scenarios';

export const PREVIEW_DELAY_MS = 80;

/** The days of the full week, Monday first, in minutes: over and under a 7-hour goal by hours. */
const FULL_WEEK_MINUTES = [645, 225, 420, 545, 320, 645, 225];

/** The projects that the demo statistics spread their time over. */
const STATS_PROJECTS: StatsProject[] = [
  { id: 1, name: 'Mon projet', color: null, archived: false },
  { id: 2, name: 'Boutique en ligne', color: 1, archived: false },
  { id: 3, name: 'Ancien client', color: 3, archived: true },
];

/** French refusals of the demo, keyed by code. */
const MESSAGES: Record<string, string> = {
  already_running: 'Un lot est déjà en cours.',
  nothing_running: 'Aucun lot en cours.',
  nothing_to_resume: 'Aucune pause à reprendre.',
  same_lot: 'Ce lot tourne déjà.',
  in_future: 'Cette heure est dans le futur.',
  too_old: 'Un lot ne peut pas démarrer plus de 2 jours en arrière.',
  invalid_monday_id: 'ID de tâche invalide.',
  invalid_name: 'Nom invalide.',
  invalid_timer: 'Fin de minuterie invalide.',
  no_timer: 'Ce lot n’a pas de minuterie.',
  reference_missing: 'Renseigne un nom ou un ID pour le parent.',
  db_unavailable: 'La base de données est occupée par un autre programme. Réessaie dans un instant.',
  db_newer: 'La base de données vient d’une version plus récente de Pendro. Mets Pendro à jour.',
  empty_entry: 'Une entrée dure au moins une seconde.',
  overlap: 'Cette plage chevauche une autre entrée.',
  entry_not_found: 'Entrée introuvable.',
  invalid_pause: 'Cette pause ne couvre aucune entrée.',
  invalid_absence: 'Absence invalide.',
  day_not_open: 'Cette journée n’est pas ouverte.',
  day_not_closed: 'Cette journée n’est pas clôturée.',
  day_empty: 'Cette journée est vide.',
  running_lot_on_close: 'Un lot tourne encore.',
  nothing_to_undo: 'Rien à annuler.',
  day_closed: 'La journée a changé depuis.',
  invalid_export: 'Période d’export invalide.',
  invalid_date: 'Date invalide.',
  parent_not_found: 'Tâche parente introuvable.',
  subtask_not_found: 'Sous-tâche introuvable.',
  name_taken: 'Ce nom est déjà pris.',
  main_subtask: 'La sous-tâche principale ne peut pas être retirée.',
  invalid_project: 'Projet invalide.',
  project_not_found: 'Projet introuvable.',
  default_project: 'Le projet par défaut ne peut pas être archivé.',
  invalid_setting: 'Réglage invalide.',
  internal: 'Erreur interne.',
  report_offline: 'Le service de signalement est injoignable.',
  report_invalid: 'title, email',
  report_rate: 'Trop de signalements, réessaie plus tard.',
  report_no_key: 'Clé du service de signalement absente.',
  report_unavailable: '502',
};

/** A refusal as the native side sends it, with the facts it was raised on when there are some. */
function refusal(code: string, facts?: RefusalFacts): BridgeError {
  return facts ? { code, message: MESSAGES[code] ?? code, facts } : { code, message: MESSAGES[code] ?? code };
}

const FAILING: Partial<Record<Scenario, string>> = {
  'error-locked': 'db_unavailable',
  'settings-locked': 'db_unavailable',
  'error-newer': 'db_newer',
};

const REPORT_FAILURES: Partial<Record<Scenario, string>> = {
  'about-offline': 'report_offline',
  'about-invalid': 'report_invalid',
  'about-rate': 'report_rate',
  'about-no-key': 'report_no_key',
  'about-unavailable': 'report_unavailable',
};

type EventName = (typeof EVENTS)[keyof typeof EVENTS];

interface UndoStep {
  kind: string;
  day: string;
  status: DemoWorld['dayStatus'];
  entries: DemoEntry[];
  plannedPauses: DemoWorld['plannedPauses'];
  absences: DemoWorld['absences'];
  /** The entry an edit or a delete changed, which its undo writes back alone, as natively. */
  entryId?: number;
}

/**
 * The native side imitated in memory for the preview mode: every command answers from the
 * demo world of one scenario after a short delay, and the mock emits the events itself.
 */
export class PreviewApi extends PendroApi {
  readonly world: DemoWorld;
  /** What the shell-facing calls received, for the demo and its tests. */
  readonly recorded = {
    windowBackground: [] as string[],
    trayLanguage: [] as string[],
    links: [] as string[],
    copied: [] as string[],
    notificationRequests: 0,
    closeSettingsCalls: 0,
  };
  private readonly listeners = new Map<EventName, Set<(payload: unknown) => void>>();
  private readonly failure: string | null;
  private snapshotServed = false;
  private settingsServed = false;
  private nextId = 1000;
  private undoSteps: UndoStep[] = [];

  constructor(
    readonly scenario: Scenario,
    private readonly clock: () => number = () => Date.now(),
    private readonly delayMs = PREVIEW_DELAY_MS,
  ) {
    super();
    this.world = buildWorld(scenario, this.now());
    this.failure = FAILING[scenario] ?? null;
  }

  // --- test entry points: the events the native side would emit ---
  requestQuit(): void {
    this.emit(EVENTS.quitRequested, null);
  }
  requestProjectSwitch(id: number): void {
    this.emit(EVENTS.projectSwitchRequested, id);
  }
  requestTab(tab: string): void {
    this.emit(EVENTS.openTab, tab);
  }
  requestOpenSettings(): void {
    this.emit(EVENTS.openSettings, null);
  }
  requestCloseSettings(): void {
    this.emit(EVENTS.closeSettings, null);
  }

  // --- the stopwatch ---
  async snapshot(): Promise<Snapshot> {
    await this.answer();
    if (this.failure && this.snapshotServed) throw refusal(this.failure);
    this.snapshotServed = true;
    return snapshotOf(this.world, this.now());
  }

  start(request: StartRequest): Promise<void> {
    return this.write(() => {
      if (this.world.status.state !== 'idle') throw refusal('already_running');
      this.startLot(request);
    });
  }

  switch(request: StartRequest): Promise<void> {
    return this.write(() => {
      const now = this.now();
      const lot = this.checkedLot(request);
      const open = openEntry(this.world);
      if (open) {
        if (open.lotId === lot.id) throw refusal('same_lot');
        // As natively, the running entry is cut at the new start: one at or before its run's start leaves it no time.
        const runStart = this.runStartOf(open);
        if (request.at != null && request.at <= runStart) throw refusal('empty_entry', { rule: 'before_run', bound: runStart });
      }
      this.refuseOverlap(request.at ?? now, open);
      if (open) open.end = Math.max(open.start, Math.min(request.at ?? now, now));
      this.openOn(lot, request);
    });
  }

  stop(): Promise<void> {
    return this.write(() => {
      const status = this.world.status;
      if (status.state === 'idle') throw refusal('nothing_running');
      const open = openEntry(this.world);
      if (open) open.end = this.now();
      this.world.status = { state: 'idle' };
    });
  }

  stopAt(at: number): Promise<void> {
    return this.write(() => {
      const open = openEntry(this.world);
      if (!open) throw refusal('nothing_running');
      if (at > this.now()) throw refusal('in_future', { at, now: this.now() });
      open.end = Math.max(open.start, at);
      this.world.status = { state: 'idle' };
    });
  }

  pause(): Promise<void> {
    return this.write(() => {
      const open = openEntry(this.world);
      if (!open) throw refusal('nothing_running');
      const now = this.now();
      open.end = now;
      this.world.status = {
        state: 'paused',
        lotId: open.lotId,
        since: now,
        duration: now - open.start,
        remaining: open.until != null && open.until > now ? open.until - now : null,
      };
    });
  }

  resume(): Promise<void> {
    return this.write(() => {
      const status = this.world.status;
      if (status.state !== 'paused') throw refusal('nothing_to_resume');
      const now = this.now();
      // Only a clock gone back behind a recorded entry refuses a start now.
      this.refuseOverlap(now, null);
      const last = liveEntries(this.world).filter((entry) => entry.lotId === status.lotId).pop();
      const id = this.addEntryRow(status.lotId, now, null, {
        source: last?.source ?? 'manual',
        workdir: last?.workdir ?? null,
        until: status.remaining != null ? now + status.remaining : null,
      });
      this.world.status = { state: 'running', entryId: id };
    });
  }

  extendTimer(minutes: number): Promise<void> {
    return this.write(() => {
      const open = openEntry(this.world);
      if (!open) throw refusal('nothing_running');
      if (open.until == null) throw refusal('no_timer');
      if (!Number.isInteger(minutes) || minutes < 1 || minutes > 1440) throw refusal('invalid_timer');
      open.until = Math.max(open.until, this.now()) + minutes * 60;
    });
  }

  clearTimer(): Promise<void> {
    return this.write(() => {
      const open = openEntry(this.world);
      if (!open) throw refusal('nothing_running');
      if (open.until == null) throw refusal('no_timer');
      open.until = null;
    });
  }

  async subtaskChoices(parent: string | null): Promise<SubtaskChoices> {
    await this.answer();
    return choicesFor(this.world, parent);
  }

  async quit(): Promise<unknown> {
    return null;
  }

  // --- settings and shell commands ---
  async settingsSnapshot(scope: SettingsScope = 'all'): Promise<SettingsSnapshot> {
    await this.answer();
    if (this.failure && this.settingsServed) throw refusal(this.failure);
    this.settingsServed = true;
    const settings = { ...this.world.settings, work_days: [...this.world.settings.work_days] };
    if (scope === 'values') return { ...settings, claude_code: null, claude_desktop: null };
    return settings;
  }

  async setSetting(key: string, value: string | boolean): Promise<void> {
    await this.answer();
    if (this.failure && this.settingsServed) throw refusal(this.failure);
    const text = typeof value === 'boolean' ? String(value) : value;
    const settings = this.world.settings as unknown as Record<string, unknown>;
    if (!(key in settings) || key === 'claude_code' || key === 'claude_desktop') throw refusal('invalid_setting');
    const current = settings[key];
    if (typeof current === 'boolean') settings[key] = text !== 'false';
    else if (typeof current === 'number') {
      if (!/^\d+$/.test(text)) throw refusal('invalid_setting');
      settings[key] = Number(text);
    } else if (key === 'work_days') settings[key] = text.split(',').filter(Boolean).map(Number);
    else if (key === 'close_reminder') settings[key] = text === '' ? null : text;
    else settings[key] = text;
    this.emit(EVENTS.changed, null);
  }

  async revealDatabase(): Promise<string> {
    await this.answer();
    return '~/.local/share/com.brovi.pendro/pendro.db';
  }
  async requestNotificationPermission(): Promise<void> {
    await this.answer();
    this.recorded.notificationRequests++;
  }
  async integrationInstall(): Promise<void> {
    await this.answer();
    this.world.settings.claude_code = { installed: true, error: null };
    this.emit(EVENTS.changed, null);
  }
  async integrationUninstall(): Promise<void> {
    await this.answer();
    this.world.settings.claude_code = { installed: false, error: null };
    this.emit(EVENTS.changed, null);
  }
  async sendReport(_draft: Draft): Promise<void> {
    await this.answer();
    const code = REPORT_FAILURES[this.scenario];
    if (code) throw refusal(code);
  }
  async systemInfo(): Promise<SystemInfo> {
    await this.answer();
    return { os: 'Debian GNU/Linux 13 (trixie)' };
  }
  async noticeText(): Promise<string> {
    await this.answer();
    return 'Pendro — aperçu. Polices Figtree et JetBrains Mono sous licence SIL Open Font License 1.1.';
  }
  async openLink(target: LinkTarget): Promise<void> {
    await this.answer();
    this.recorded.links.push(target);
  }
  async prepareSettings(): Promise<ExpandedFrame> {
    await this.answer();
    return { side: 'right', width: 760, height: 640 };
  }
  async openSettings(): Promise<void> {
    await this.answer();
  }
  async closeSettings(): Promise<void> {
    this.recorded.closeSettingsCalls++;
    await this.answer();
  }
  async setWindowBackground(color: string): Promise<void> {
    await this.answer();
    this.recorded.windowBackground.push(color);
  }
  async setTrayLanguage(code: string): Promise<void> {
    await this.answer();
    this.recorded.trayLanguage.push(code);
  }
  async copyText(text: string): Promise<void> {
    await this.answer();
    this.recorded.copied.push(text);
    try {
      await globalThis.navigator?.clipboard?.writeText(text);
    } catch {
      // the browser may refuse the clipboard outside a user gesture
    }
  }

  // --- reports of the settings screen ---
  async weekReport(date: string | null): Promise<WeekReport> {
    await this.readFailure();
    return this.buildWeekReport(date);
  }
  async stats(range: StatsRange): Promise<Stats> {
    await this.readFailure();
    return this.buildStats(range);
  }

  async dayReport(): Promise<DayReport> {
    await this.readFailure();
    return this.buildDayReport();
  }

  /** Closing tried on a copy of the demo world, as the native side tries it and rolls it back. */
  async closingReport(): Promise<DayReport> {
    await this.readFailure();
    if (this.world.dayStatus !== 'open') return this.buildDayReport();
    const [kept, nextId] = [structuredClone(this.world), this.nextId];
    try {
      this.closeEntries(true);
      return this.buildDayReport();
    } finally {
      Object.assign(this.world, kept);
      this.nextId = nextId;
    }
  }

  async exportPeriod(from: string, to: string, format: ExportFormat): Promise<string> {
    await this.answer();
    const valid = /^\d{4}-\d{2}-\d{2}$/;
    if (!valid.test(from) || !valid.test(to) || from > to) throw refusal('invalid_export');
    const days = (Date.parse(to) - Date.parse(from)) / 86_400_000;
    if (days > 400) throw refusal('invalid_export');
    // A file where the download folder should be, as the native side tells it.
    if (this.scenario === 'stats-export-blocked') {
      throw { code: 'export_failed', message: 'L’export n’a pas pu être écrit : Not a directory.', path: `${DEMO_HOME}/Downloads`, reason: 'not_a_folder' } as BridgeError;
    }
    return `~/Downloads/Pendro_${from}_${to}.${format}`;
  }

  // --- day book ---
  async absences(from: string, to: string): Promise<Absence[]> {
    await this.answer();
    return this.world.absences.filter((a) => a.date >= from && a.date <= to).map((a) => ({ ...a }));
  }

  setAbsence(date: string, kind: AbsenceKind, minutes: number | null): Promise<void> {
    return this.dayWrite('absence', date, () => {
      if (kind === 'worked' ? minutes != null : minutes != null && (minutes < 1 || minutes > 1440)) throw refusal('invalid_absence');
      this.world.absences = this.world.absences.filter((a) => a.date !== date).concat({ date, kind, minutes });
    });
  }

  setAbsenceRange(from: string, to: string, kind: AbsenceKind): Promise<void> {
    return this.dayWrite('absence', from, () => {
      if (to < from) throw refusal('invalid_absence');
      const dates: string[] = [];
      for (let date = from; date <= to; date = addDays(date, 1)) {
        if (dates.length >= 366) throw refusal('invalid_absence');
        if (!holidayName(date)) dates.push(date);
      }
      this.world.absences = this.world.absences.filter((a) => !dates.includes(a.date)).concat(dates.map((date) => ({ date, kind, minutes: null })));
    });
  }

  clearAbsence(date: string): Promise<void> {
    return this.dayWrite('absence', date, () => {
      this.world.absences = this.world.absences.filter((a) => a.date !== date);
    });
  }

  addEntry(request: AddEntryRequest): Promise<void> {
    return this.dayWrite('add_entry', localDateText(request.from), () => {
      const lot = this.checkedLot({ ...request, subtask_monday_id: null, at: null, until: null });
      this.checkSpan(request.from, request.to, null);
      this.addEntryRow(lot.id, request.from, request.to, { source: null });
    });
  }

  editEntry(id: number, request: EditEntryRequest): Promise<void> {
    const entry = this.world.entries.find((e) => e.id === id && !e.removed);
    return this.dayWrite('edit_entry', entry ? localDateText(entry.start) : localDateText(this.now()), () => {
      if (!entry) throw refusal('entry_not_found');
      const from = request.from ?? entry.start;
      const to = request.to ?? entry.end;
      if (to != null) this.checkSpan(from, to, id);
      const lot = lotById(this.world, entry.lotId);
      const changesLot = request.parent_monday_id != null || request.name != null || request.subtask != null;
      if (changesLot) {
        const next = this.checkedLot({
          parent_monday_id: request.parent_monday_id ?? lot.parent_monday_id,
          parent_label: request.parent_label ?? lot.parent_label,
          name: request.name ?? lot.name,
          subtask: request.subtask ?? lot.subtask,
          subtask_monday_id: null,
          at: null,
          until: null,
        });
        entry.lotId = next.id;
      }
      entry.start = from;
      entry.end = to;
      if (request.note != null) entry.note = request.note.trim() === '' ? null : request.note.trim();
    }, id);
  }

  deleteEntry(id: number): Promise<void> {
    const entry = this.world.entries.find((e) => e.id === id && !e.removed);
    return this.dayWrite('delete_entry', entry ? localDateText(entry.start) : localDateText(this.now()), () => {
      if (!entry) throw refusal('entry_not_found');
      if (entry.end == null) throw refusal('entry_not_found');
      this.world.entries = this.world.entries.filter((e) => e !== entry);
    }, id);
  }

  addPause(from: number, to: number): Promise<void> {
    return this.dayWrite('add_pause', localDateText(from), () => {
      if (to <= from) throw refusal('invalid_pause', { rule: 'reversed' });
      const now = this.now();
      // A break that ends at midnight stays within its day.
      if (localDateText(to - 1) !== localDateText(from)) throw refusal('crosses_midnight');
      // As natively, a break that has not ended yet is planned, even one already under way.
      if (to > now) {
        const met = this.world.plannedPauses.filter((p) => p.from < to && from < p.to).sort((a, b) => a.from - b.from)[0];
        if (met) throw refusal('invalid_pause', { rule: 'planned_overlap', pause: { id: met.id, start: met.from, end: met.to } });
        this.world.plannedPauses.push({ id: this.nextId++, from, to });
        return;
      }
      this.cutPastPause(from, to, now);
    });
  }

  editPause(before: number, after: number, from: number, to: number): Promise<void> {
    return this.dayWrite('edit_pause', localDateText(from), () => {
      const first = this.world.entries.find((e) => e.id === before && !e.removed);
      const second = this.world.entries.find((e) => e.id === after && !e.removed);
      if (!first || !second || first.end == null) throw refusal('entry_not_found');
      if (to < from) throw refusal('invalid_pause', { rule: 'reversed' });
      // Each entry beside the break keeps at least a second.
      const now = this.now();
      if (from <= first.start) {
        throw refusal('empty_entry', { rule: 'entry_before', entry: this.metEntry(first, now), bound: first.start });
      }
      if (to >= (second.end ?? now)) {
        const rule = second.end == null ? 'running_after' : 'entry_after';
        throw refusal('empty_entry', { rule, entry: this.metEntry(second, now), bound: second.end ?? now });
      }
      first.end = from;
      second.start = to;
    });
  }

  deletePause(before: number, after: number): Promise<void> {
    const first = this.world.entries.find((e) => e.id === before && !e.removed);
    return this.dayWrite('delete_pause', first ? localDateText(first.start) : localDateText(this.now()), () => {
      const second = this.world.entries.find((e) => e.id === after && !e.removed);
      if (!first || !second) throw refusal('entry_not_found');
      first.end = second.start;
    });
  }

  cancelPlannedPause(id: number): Promise<void> {
    return this.dayWrite('cancel_planned_pause', localDateText(this.now()), () => {
      // As natively, one that has ended has taken place (it is cut out, or waits for a touching one to end).
      if (!this.world.plannedPauses.some((p) => p.id === id && p.to > this.now())) throw refusal('invalid_pause', { rule: 'planned_gone' });
      this.world.plannedPauses = this.world.plannedPauses.filter((p) => p.id !== id);
    });
  }

  async undo(): Promise<UndoResult> {
    await this.answer();
    if (this.failure && this.snapshotServed) throw refusal(this.failure);
    const step = this.undoSteps.pop();
    if (!step) throw refusal('nothing_to_undo');
    if (step.day === localDateText(this.now()) && step.status !== this.world.dayStatus) {
      this.undoSteps.push(step);
      throw refusal('day_closed');
    }
    const changed = step.entryId != null ? step.entries.find((e) => e.id === step.entryId) : undefined;
    if (changed) {
      // As natively: the entry comes back alone, over time still free, and what ran since stays.
      const now = this.now();
      const met = liveEntries(this.world)
        .filter((e) => e.id !== changed.id && e.start < (changed.end ?? now) && changed.start < (e.end ?? now))
        .sort((a, b) => a.start - b.start)[0];
      if (met) {
        this.undoSteps.push(step);
        const restored = this.metEntry(changed, now);
        const free = changed.end == null ? undefined : this.freeAround(changed, met.id, now);
        throw refusal('overlap', { rule: 'span', entry: this.metEntry(met, now), restored, ...(free ? { free } : {}) });
      }
      this.world.entries = [...this.world.entries.filter((e) => e.id !== changed.id), { ...changed }];
      this.emit(EVENTS.changed, null);
      return { kind: step.kind, day: step.day };
    }
    this.world.entries = step.entries;
    this.world.plannedPauses = step.plannedPauses;
    this.world.absences = step.absences;
    this.emit(EVENTS.changed, null);
    return { kind: step.kind, day: step.day };
  }

  async canUndo(): Promise<string | null> {
    await this.answer();
    return this.undoSteps[this.undoSteps.length - 1]?.kind ?? null;
  }

  closeDay(stopRunning: boolean): Promise<void> {
    return this.write(() => {
      if (this.world.dayStatus !== 'open') throw refusal('day_not_open');
      const today = todayOf(this.world, this.now());
      if (today.total === 0) throw refusal('day_empty');
      if (openEntry(this.world) && !stopRunning) throw refusal('running_lot_on_close');
      this.closeEntries(stopRunning);
      this.world.plannedPauses = [];
      this.world.dayStatus = 'closed';
    });
  }

  /** What closing does to the entries: the running lot stopped now, a break under way cut up to now. */
  private closeEntries(stopRunning: boolean): void {
    const open = openEntry(this.world);
    if (open && stopRunning) {
      open.end = this.now();
      this.world.status = { state: 'idle' };
    }
    // As natively: a break under way is cut up to now, one still to come is dropped.
    const now = this.now();
    for (const pause of this.world.plannedPauses) if (pause.from < now) this.cutEntries(pause.from, Math.min(pause.to, now), now);
  }

  markDeclared(): Promise<void> {
    return this.write(() => {
      if (this.world.dayStatus !== 'closed' && this.world.dayStatus !== 'to_redeclare') throw refusal('day_not_closed');
      this.world.dayStatus = 'declared';
    });
  }

  // --- catalog ---
  async catalog(): Promise<Catalog> {
    await this.readFailure();
    return catalogOf(this.world, this.now());
  }

  addParent(mondayId: string, label: string | null): Promise<void> {
    return this.write(() => {
      if (!isTaskId(mondayId)) throw refusal('invalid_monday_id');
      const project = currentProject(this.world).id;
      if (this.world.parents.some((p) => p.projectId === project && p.monday_id === mondayId && !p.archived)) throw refusal('name_taken');
      this.world.parents.push({ projectId: project, monday_id: mondayId, label: label?.trim() || null, color: null, pinned: true, archived: false, last_seen: null });
    });
  }

  editParent(mondayId: string, request: ParentEditRequest): Promise<void> {
    return this.write(() => {
      const parent = this.parent(mondayId);
      parent.label = request.label?.trim() || null;
      parent.color = request.color;
    });
  }

  pinParent(mondayId: string, pinned: boolean): Promise<void> {
    return this.write(() => {
      this.parent(mondayId).pinned = pinned;
    });
  }

  archiveParent(mondayId: string): Promise<void> {
    return this.write(() => {
      this.parent(mondayId).archived = true;
    });
  }

  addBaseSubtask(name: string): Promise<void> {
    return this.write(() => {
      const trimmed = name.trim();
      if (trimmed === '' || badName(trimmed)) throw refusal('invalid_name');
      const project = currentProject(this.world).id;
      const existing = this.world.subtasks.find((s) => s.projectId === project && s.parentMondayId == null && s.name === trimmed);
      if (existing?.isBase) throw refusal('name_taken');
      if (existing) existing.isBase = true;
      else this.world.subtasks.push({ id: this.nextId++, projectId: project, name: trimmed, parentMondayId: null, isBase: true, monday_item_id: null, forgotten: false });
    });
  }

  editSubtask(id: number, request: SubtaskEditRequest): Promise<void> {
    return this.write(() => {
      const subtask = this.world.subtasks.find((s) => s.id === id);
      if (!subtask) throw refusal('subtask_not_found');
      if (request.name != null) {
        const trimmed = request.name.trim();
        if (trimmed === '' || badName(trimmed)) throw refusal('invalid_name');
        if (this.world.subtasks.some((s) => s !== subtask && s.projectId === subtask.projectId && s.parentMondayId === subtask.parentMondayId && s.name === trimmed)) {
          throw refusal('name_taken');
        }
        if (this.world.main === subtask.name && subtask.parentMondayId == null) this.world.main = trimmed;
        subtask.name = trimmed;
      }
      if (request.monday_item_id != null) {
        const item = request.monday_item_id.trim();
        if (item !== '' && !isTaskId(item)) throw refusal('invalid_monday_id');
        subtask.monday_item_id = item === '' ? null : item;
      }
    });
  }

  removeSubtask(id: number): Promise<void> {
    return this.write(() => {
      const subtask = this.world.subtasks.find((s) => s.id === id);
      if (!subtask) throw refusal('subtask_not_found');
      if (subtask.parentMondayId == null) {
        if (subtask.name === this.world.main) throw refusal('main_subtask');
        subtask.isBase = false;
      } else {
        subtask.forgotten = true;
      }
    });
  }

  setMainSubtask(name: string): Promise<void> {
    return this.write(() => {
      const project = currentProject(this.world).id;
      if (!this.world.subtasks.some((s) => s.projectId === project && s.parentMondayId == null && s.isBase && s.name === name)) throw refusal('subtask_not_found');
      this.world.main = name;
    });
  }

  createProject(request: ProjectRequest): Promise<void> {
    return this.write(() => {
      const name = this.checkedProjectName(request.name, null);
      this.checkFoldersFree(request.folders, null);
      const id = Math.max(...this.world.projects.map((p) => p.id)) + 1;
      this.world.projects.push({ id, name, is_default: false, archived: false, color: request.color, goal_minutes: request.goal_minutes, folders: [...request.folders], todaySeconds: 0, lastUsedAt: null });
      const defaultId = this.world.projects.find((p) => p.is_default)!.id;
      for (const base of this.world.subtasks.filter((s) => s.projectId === defaultId && s.parentMondayId == null && s.isBase)) {
        this.world.subtasks.push({ ...base, id: this.nextId++, projectId: id });
      }
    });
  }

  editProject(id: number, request: ProjectRequest): Promise<void> {
    return this.write(() => {
      const project = this.project(id);
      project.name = this.checkedProjectName(request.name, id);
      this.checkFoldersFree(request.folders, id);
      project.color = request.color;
      project.goal_minutes = request.goal_minutes;
      project.folders = [...request.folders];
    });
  }

  setDefaultProject(id: number): Promise<void> {
    return this.write(() => {
      const project = this.project(id);
      if (project.archived) throw refusal('invalid_project');
      for (const p of this.world.projects) p.is_default = p === project;
    });
  }

  useProject(id: number): Promise<void> {
    return this.write(() => {
      const project = this.project(id);
      if (project.archived) throw refusal('invalid_project');
      this.world.currentProjectId = id;
    });
  }

  archiveProject(id: number, archived: boolean): Promise<void> {
    return this.write(() => {
      const project = this.project(id);
      if (archived && project.is_default) throw refusal('default_project');
      project.archived = archived;
    });
  }

  // --- events ---
  onChanged(callback: () => void): Unsubscribe {
    return this.listen(EVENTS.changed, () => callback());
  }
  onQuitRequested(callback: () => void): Unsubscribe {
    const unsubscribe = this.listen(EVENTS.quitRequested, () => callback());
    if (this.scenario === 'quit') setTimeout(() => this.emit(EVENTS.quitRequested, null), 3 * this.delayMs);
    return unsubscribe;
  }
  onOpenSettings(callback: () => void): Unsubscribe {
    return this.listen(EVENTS.openSettings, () => callback());
  }
  onCloseSettings(callback: () => void): Unsubscribe {
    return this.listen(EVENTS.closeSettings, () => callback());
  }
  onProjectSwitchRequested(callback: (projectId: number) => void): Unsubscribe {
    return this.listen(EVENTS.projectSwitchRequested, (payload) => callback(payload as number));
  }
  onOpenTab(callback: (tab: string) => void): Unsubscribe {
    return this.listen(EVENTS.openTab, (payload) => callback(payload as string));
  }

  // --- internals ---
  private now(): number {
    return Math.floor(this.clock() / 1000);
  }

  private listen(name: EventName, callback: (payload: unknown) => void): Unsubscribe {
    let set = this.listeners.get(name);
    if (!set) this.listeners.set(name, (set = new Set()));
    set.add(callback);
    return () => set.delete(callback);
  }

  private emit(name: EventName, payload: unknown): void {
    for (const callback of [...(this.listeners.get(name) ?? [])]) callback(payload);
  }

  /** The answer delay, then the planned pauses that came due and the split at midnight. */
  private async answer(): Promise<void> {
    await new Promise((resolve) => setTimeout(resolve, this.delayMs));
    this.applyDuePauses();
    this.splitAtMidnight();
  }

  /** Like the native settle step: a lot running across midnight goes on in an entry of the new day. */
  private splitAtMidnight(): void {
    const now = this.now();
    const midnight = localMidnight(now);
    const open = openEntry(this.world);
    if (!open || open.start >= midnight) return;
    for (let day = localMidnight(open.start); day < midnight; ) {
      const next = localMidnight(day + 36 * 3600);
      this.cutEntries(next, next, now);
      day = next;
    }
  }

  private async readFailure(): Promise<void> {
    await this.answer();
    if (this.failure && this.snapshotServed) throw refusal(this.failure);
  }

  private async write(change: () => void): Promise<void> {
    await this.answer();
    if (this.failure && this.snapshotServed) throw refusal(this.failure);
    change();
    this.emit(EVENTS.changed, null);
  }

  /** A write of the day book, remembered for undo with the day's status after it. */
  private dayWrite(kind: string, day: string, change: () => void, entryId?: number): Promise<void> {
    return this.write(() => {
      const step: UndoStep = {
        kind,
        day,
        entryId,
        status: this.world.dayStatus,
        entries: this.world.entries.map((e) => ({ ...e })),
        plannedPauses: this.world.plannedPauses.map((p) => ({ ...p })),
        absences: this.world.absences.map((a) => ({ ...a })),
      };
      change();
      if (day === localDateText(this.now()) && this.world.dayStatus === 'declared') this.world.dayStatus = 'to_redeclare';
      step.status = this.world.dayStatus;
      this.undoSteps = [...this.undoSteps, step].slice(-20);
    });
  }

  private applyDuePauses(): void {
    const now = this.now();
    const due = this.world.plannedPauses.filter((p) => p.to <= now);
    if (due.length === 0) return;
    this.world.plannedPauses = this.world.plannedPauses.filter((p) => p.to > now);
    for (const pause of due) this.cutEntries(pause.from, pause.to, now);
  }

  /** Cuts [from, to) out of the entries running across it; true when one was cut. */
  private cutEntries(from: number, to: number, now: number): boolean {
    let cut = false;
    for (const entry of [...this.world.entries]) {
      if (entry.removed || entry.start > from || (entry.end ?? now) <= from) continue;
      cut = true;
      if (entry.end == null || entry.end > to) {
        const rest = { ...entry, id: this.nextId++, start: to };
        if (this.world.status.state === 'running' && this.world.status.entryId === entry.id) this.world.status = { state: 'running', entryId: rest.id };
        this.world.entries.push(rest);
        entry.until = null;
      }
      entry.end = from;
    }
    return cut;
  }

  private checkSpan(from: number, to: number, except: number | null): void {
    const now = this.now();
    if (to - from < 1) throw refusal('empty_entry', { rule: 'reversed' });
    if (to > now) throw refusal('in_future', { at: to, now });
    const day = localDateText(from);
    const met = entriesOfDay(this.world, day).find((e) => e.id !== except && !e.removed && e.start < to && from < (e.end ?? now));
    if (met) throw refusal('overlap', { rule: 'span', entry: this.metEntry(met, now) });
  }

  /**
   * As natively, the time the entries other than it and `met` leave around a closed entry, within
   * its day and before now; none while another of them (the running one too) lies over it.
   */
  private freeAround(entry: DemoEntry, met: number, now: number): { start: number; end: number } | undefined {
    const midnight = localMidnight(entry.start);
    const next = midnightAfter(entry.start);
    const others = liveEntries(this.world).filter((e) => e.id !== entry.id && e.id !== met);
    if (others.some((e) => e.start < entry.end! && (e.end ?? now) > entry.start)) return undefined;
    const before = others.filter((e) => e.end != null && e.end <= entry.start && e.start >= midnight).map((e) => e.end!);
    const after = others.filter((e) => e.start >= entry.end! && e.start < next).map((e) => e.start);
    return { start: Math.max(midnight, ...before), end: Math.min(next, now, ...after) };
  }

  /** An entry as a refusal names it: its lot's title and its span, now standing for the running one's end. */
  private metEntry(entry: DemoEntry, now: number): MetEntry {
    const lot = lotJson(this.world, lotById(this.world, entry.lotId));
    return { id: entry.id, lot: lotTitle(lot), start: entry.start, end: entry.end ?? Math.max(entry.start, now), open: entry.end == null };
  }

  /** Where the running lot's run began: back over its pieces that end where the next begins. */
  private runStartOf(open: DemoEntry): number {
    let start = open.start;
    for (let piece = this.pieceEndingAt(open.lotId, start); piece; piece = this.pieceEndingAt(open.lotId, start)) start = piece.start;
    return start;
  }

  private pieceEndingAt(lotId: number, end: number): DemoEntry | undefined {
    return this.world.entries.find((e) => !e.removed && e.lotId === lotId && e.end === end && e.start < end);
  }

  /** A past break as natively: each entry of its day it runs through loses [from, to); none is a refusal. */
  private cutPastPause(from: number, to: number, now: number): void {
    const day = localDateText(from);
    const touched = entriesOfDay(this.world, day).filter((e) => !e.removed && e.start < to && (e.end ?? now) > from);
    if (touched.length === 0) throw refusal('invalid_pause', { rule: 'untracked' });
    for (const entry of touched) {
      const endsInside = entry.end != null && entry.end <= to;
      if (entry.start < from && !endsInside) this.addEntryRow(entry.lotId, entry.start, from, { source: entry.source, workdir: entry.workdir });
      if (entry.start < from && endsInside) entry.end = from;
      else if (endsInside) this.world.entries = this.world.entries.filter((e) => e !== entry);
      else entry.start = to;
    }
  }

  private checkedLot(request: StartRequest): DemoLot {
    const id = request.parent_monday_id?.trim() || null;
    const name = request.name?.trim() || null;
    if (id == null && name == null) throw refusal('reference_missing');
    if (id != null && !isTaskId(id)) throw refusal('invalid_monday_id');
    const subtaskId = request.subtask_monday_id?.trim() || null;
    if (subtaskId != null && !isTaskId(subtaskId)) throw refusal('invalid_monday_id');
    if ((name != null && badName(name)) || (request.parent_label != null && badName(request.parent_label)) || (request.subtask != null && badName(request.subtask))) {
      throw refusal('invalid_name');
    }
    const now = this.now();
    if (request.until != null && (request.until <= now || request.until > now + 86_400)) throw refusal('invalid_timer');
    if (request.at != null && request.at > now) throw refusal('in_future', { at: request.at, now });
    if (request.at != null && request.at < now - 172_800) throw refusal('too_old');
    const project = currentProject(this.world).id;
    const label = request.parent_label?.trim() || null;
    if (id != null) {
      const parent = this.world.parents.find((p) => p.projectId === project && p.monday_id === id);
      if (!parent) this.world.parents.push({ projectId: project, monday_id: id, label, color: null, pinned: false, archived: false, last_seen: now });
      else {
        parent.last_seen = now;
        if (label) parent.label = label;
      }
    }
    const subtask = request.subtask?.trim() || (id != null ? this.world.main : null);
    const lotLabel = id != null ? (this.world.parents.find((p) => p.projectId === project && p.monday_id === id)?.label ?? null) : null;
    const found = this.world.lots.find(
      (lot) => lot.projectId === project && lot.parent_monday_id === id && lot.name === (id != null ? null : name) && lot.subtask === subtask && lot.subtask_monday_id === subtaskId,
    );
    if (found) {
      found.parent_label = lotLabel;
      return found;
    }
    const lot: DemoLot = {
      id: Math.max(0, ...this.world.lots.map((l) => l.id)) + 1,
      projectId: project,
      parent_monday_id: id,
      parent_label: lotLabel,
      subtask,
      subtask_monday_id: subtaskId,
      name: id != null ? null : name,
    };
    this.world.lots.push(lot);
    return lot;
  }

  private startLot(request: StartRequest): void {
    const lot = this.checkedLot(request);
    this.refuseOverlap(request.at ?? this.now(), null);
    this.openOn(lot, request);
  }

  /**
   * A lot may not start before the end of a finished entry (the running one, cut at the start,
   * aside): the refusal names the first such entry and the last end, from which a start is free.
   */
  private refuseOverlap(start: number, running: DemoEntry | null): void {
    const later = this.world.entries.filter((e) => e !== running && !e.removed && e.end != null && e.end > start);
    if (later.length === 0) return;
    const met = later.reduce((a, b) => (b.start < a.start ? b : a));
    throw refusal('overlap', {
      rule: met.start <= start ? 'inside' : 'before',
      entry: this.metEntry(met, this.now()),
      bound: Math.max(...later.map((e) => e.end as number)),
      at: start,
      now: this.now(),
    });
  }

  private openOn(lot: DemoLot, request: StartRequest): void {
    const now = this.now();
    const id = this.addEntryRow(lot.id, request.at ?? now, null, { source: 'manual', until: request.until });
    this.world.status = { state: 'running', entryId: id };
  }

  private addEntryRow(lotId: number, start: number, end: number | null, extra: Partial<DemoEntry>): number {
    const id = this.nextId++;
    this.world.entries.push({ id, lotId, start, end, removed: false, note: null, source: 'manual', workdir: null, until: null, ...extra });
    return id;
  }

  private parent(mondayId: string) {
    const project = currentProject(this.world).id;
    const parent = this.world.parents.find((p) => p.projectId === project && p.monday_id === mondayId && !p.archived);
    if (!parent) throw refusal('parent_not_found');
    return parent;
  }

  private project(id: number) {
    const project = this.world.projects.find((p) => p.id === id);
    if (!project) throw refusal('project_not_found');
    return project;
  }

  private checkedProjectName(raw: string, except: number | null): string {
    const name = raw.trim();
    if (name === '' || badName(name)) throw refusal('invalid_project');
    // As the native side compares names: full lower case, then canonically composed.
    const key = (text: string) => text.toLowerCase().normalize('NFC');
    const other = this.world.projects.find((p) => p.id !== except && key(p.name) === key(name));
    if (other) throw refusal('invalid_project', { rule: 'name_taken', name, project: other.name });
    return name;
  }

  /** A folder linked to another project is refused with it named, as the native side does (spelt alike, not read through ~). */
  private checkFoldersFree(folders: readonly string[], except: number | null): void {
    const line = (folder: string) => (folder.length > 1 ? folder.replace(/\/+$/, '') : folder);
    for (const folder of folders.map((f) => line(f.trim()))) {
      for (const other of this.world.projects.filter((p) => p.id !== except)) {
        const held = other.folders.find((f) => line(f) === folder);
        if (held !== undefined) throw refusal('invalid_project', { rule: 'folder_taken', folder, project: other.name, archived: other.archived, held });
      }
    }
  }

  /** Report entries of a date: the live ones for today, a fixed demo pattern on past work days. */
  private reportEntries(date: string, today: string, kind: OffDay, weekday: number): ReportEntry[] {
    const now = this.now();
    // The empty week has no time at all; the empty statistics keep only today's live entries.
    if (this.scenario === 'week-empty') return [];
    if (date === today) {
      return liveEntries(this.world)
        .filter((entry) => localDateText(entry.start) === date)
        .map((entry) => ({
          id: entry.id,
          lot: lotJson(this.world, lotById(this.world, entry.lotId)),
          start: entry.start,
          end: Math.max(entry.start, entry.end ?? now),
          note: entry.note,
        }));
    }
    const [y, m, d] = date.split('-').map(Number);
    let start = Math.floor(new Date(y, m - 1, d, 7, 0, 0).getTime() / 1000);
    let stretches: [number, number][];
    if (this.scenario === 'week-full') {
      // Every past day worked, the weekend too, with the widest figures the chart has to hold.
      if (date > today) return [];
      const day = FULL_WEEK_MINUTES[weekday - 1] * 60;
      stretches = [[0, day - 5400], [1, 5400]];
    } else {
      if (date > today || weekday > 5 || kind != null || this.scenario === 'stats-empty') return [];
      start += 2 * 3600;
      stretches = [[0, 7200 + (d % 3) * 600], [1, 5400]];
      if (d % 2 === 0) stretches.push([4, 2700]);
    }
    return stretches.map(([index, length], k) => {
      const lot = this.world.lots[index % this.world.lots.length];
      const entry = { id: -(d * 10 + k), lot: lotJson(this.world, lot), start, end: start + length, note: null };
      start += length + 900;
      return entry;
    });
  }

  private dailyGoal(): number {
    return currentProject(this.world).goal_minutes ?? this.world.settings.daily_goal_minutes;
  }

  private buildDayReport(): DayReport {
    const today = localDateText(this.now());
    const kind = dayKindOf(today, this.world.settings.work_days, this.world.settings.rest_pattern, this.world.absences);
    const entries = this.reportEntries(today, today, kind, 0);
    const report = buildDayReport(today, this.world.dayStatus, entries, this.world.settings.rounding_minutes);
    return { ...report, goal_minutes: Math.floor(dayGoalSeconds(this.dailyGoal(), kind) / 60), off: offJson(kind) };
  }

  /** Statistics over the demo history: the live day and the demo pattern on every past work day, as the week shows them. */
  private buildStats(range: string): DemoStats {
    if (!(STATS_RANGE_TEXTS as readonly string[]).includes(range)) throw { code: 'invalid_date', message: `« ${range} » n'est pas une date valide : écris-la AAAA-MM-JJ, par exemple 2026-10-23.` };
    const statsRange = range as StatsRangeText;
    const today = localDateText(this.now());
    const firstDay = `${Number(today.slice(0, 4)) - 1}-09-01`;
    const start = statsRange === 'all' ? firstDay : statsPeriodStart(statsRange, today);
    const { work_days: workDays, rest_pattern: restPattern } = this.world.settings;
    const projectOf = (mondayId: string | null) => (mondayId == null ? 1 : ([...mondayId].reduce((sum, c) => sum + c.charCodeAt(0), 0) % 3) + 1);
    const entries: StatsEntry[] = [];
    for (let date = start; date <= today; date = addDays(date, 1)) {
      const kind = dayKindOf(date, workDays, restPattern, this.world.absences);
      for (const entry of this.reportEntries(date, today, kind, isoWeekday(date))) {
        entries.push({
          start: entry.start,
          end: entry.end,
          projectId: projectOf(entry.lot.parent_monday_id),
          mondayId: entry.lot.parent_monday_id,
          label: entry.lot.parent_label,
          color: entry.lot.parent_color,
          subtask: entry.lot.subtask,
          name: entry.lot.name,
        });
      }
    }
    const goal = this.dailyGoal();
    const stats = computeStats({
      range: statsRange,
      today,
      firstDay: statsRange === 'all' ? firstDay : null,
      entries,
      projects: STATS_PROJECTS,
      workDays,
      restPattern,
      absences: this.world.absences,
      goal,
    });
    const empty = statsRange === 'all' || this.scenario === 'stats-empty';
    const leaveDays = countLeaveDays(this.world.absences, today, workDays, restPattern, goal);
    const balance = computeRecoveryBalance(entries.map((e) => [e.start, e.end]), this.world.absences, today, workDays, restPattern, goal);
    return { ...stats, previous_total: empty ? 0 : Math.floor(stats.total * 0.96), leave_days: leaveDays, recovery_balance: balance, recovery_negative: balance < 0 };
  }

  private buildWeekReport(date: string | null): WeekReport {
    const today = localDateText(this.now());
    if (date != null && !/^\d{4}-\d{2}-\d{2}$/.test(date)) throw refusal('invalid_date');
    const monday = mondayOf(date ?? today);
    const { work_days: workDays, rest_pattern: restPattern, rounding_minutes: rounding } = this.world.settings;
    const days = Array.from({ length: 7 }, (_, i) => {
      const day = addDays(monday, i);
      const kind = dayKindOf(day, workDays, restPattern, this.world.absences);
      const entries = this.reportEntries(day, today, kind, i + 1);
      const status = day === today ? this.world.dayStatus : entries.length ? (i === 0 ? 'declared' : 'closed') : 'open';
      const byLot: WeekDayEntry[] = [];
      for (const entry of entries) {
        const group = byLot.find((g) => g.lot.id === entry.lot.id);
        const seconds = entry.end - entry.start;
        const open = day === today && liveEntries(this.world).some((e) => e.id === entry.id && e.end == null);
        if (group) {
          group.end = open ? null : entry.end;
          group.seconds += seconds;
        } else byLot.push({ lot: entry.lot, start: entry.start, end: open ? null : entry.end, seconds });
      }
      return { report: buildDayReport(day, status, entries, rounding), kind, entries: byLot };
    });
    const colorOf = (mondayId: string) => this.world.parents.find((p) => p.monday_id === mondayId)?.color ?? null;
    return buildWeekReport(days, today, this.dailyGoal(), rounding, colorOf);
  }

}

