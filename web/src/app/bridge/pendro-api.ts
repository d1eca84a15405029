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
  WeekReport,
} from './wire';

/** Ends an event subscription; safe to call any number of times. */
export type Unsubscribe = () => void;

/**
 * The one door to the native side, and the injection token under which it is provided.
 * Inside the desktop shell it is `ShellApi`, in a plain browser `PreviewApi`; nothing
 * else in the page may know which one it holds.
 *
 * Methods whose command answers a record the caller does not need resolve with nothing.
 */
export abstract class PendroApi {
  abstract snapshot(): Promise<Snapshot>;
  abstract start(request: StartRequest): Promise<void>;
  abstract switch(request: StartRequest): Promise<void>;
  abstract stop(): Promise<void>;
  abstract pause(): Promise<void>;
  abstract resume(): Promise<void>;
  abstract extendTimer(minutes: number): Promise<void>;
  abstract clearTimer(): Promise<void>;
  abstract stopAt(at: number): Promise<void>;
  abstract subtaskChoices(parent: string | null): Promise<SubtaskChoices>;
  abstract quit(stopLot: boolean): Promise<unknown>;
  abstract settingsSnapshot(scope?: SettingsScope): Promise<SettingsSnapshot>;
  abstract setSetting(key: string, value: string | boolean): Promise<void>;
  abstract revealDatabase(): Promise<string>;
  abstract requestNotificationPermission(): Promise<void>;
  abstract integrationInstall(): Promise<void>;
  abstract integrationUninstall(): Promise<void>;
  abstract sendReport(draft: Draft): Promise<void>;
  abstract systemInfo(): Promise<SystemInfo>;
  /** The icons’ credits and licences, Pendro’s own words in them in `language` ("en" or "fr"). */
  abstract noticeText(language: string): Promise<string>;
  abstract openLink(target: LinkTarget): Promise<void>;
  abstract prepareSettings(): Promise<ExpandedFrame>;
  abstract openSettings(): Promise<void>;
  abstract closeSettings(): Promise<void>;
  abstract setWindowBackground(color: string): Promise<void>;
  abstract setTrayLanguage(code: string): Promise<void>;
  abstract weekReport(date: string | null): Promise<WeekReport>;
  abstract stats(range: StatsRange): Promise<Stats>;
  abstract setAbsence(date: string, kind: AbsenceKind, minutes: number | null): Promise<void>;
  abstract setAbsenceRange(from: string, to: string, kind: AbsenceKind): Promise<void>;
  abstract clearAbsence(date: string): Promise<void>;
  abstract absences(from: string, to: string): Promise<Absence[]>;
  abstract editPause(before: number, after: number, from: number, to: number): Promise<void>;
  abstract addPause(from: number, to: number): Promise<void>;
  abstract cancelPlannedPause(id: number): Promise<void>;
  abstract deletePause(before: number, after: number): Promise<void>;
  abstract undo(): Promise<UndoResult>;
  abstract canUndo(): Promise<string | null>;
  abstract exportPeriod(from: string, to: string, format: ExportFormat): Promise<string>;
  abstract dayReport(): Promise<DayReport>;
  /** Today's report as closing the day now would store it (the closing pane's figures). */
  abstract closingReport(): Promise<DayReport>;
  abstract closeDay(stopRunning: boolean): Promise<void>;
  abstract markDeclared(): Promise<void>;
  abstract addEntry(request: AddEntryRequest): Promise<void>;
  abstract editEntry(id: number, request: EditEntryRequest): Promise<void>;
  abstract deleteEntry(id: number): Promise<void>;
  abstract copyText(text: string): Promise<void>;
  abstract catalog(): Promise<Catalog>;
  abstract addParent(mondayId: string, label: string | null): Promise<void>;
  abstract editParent(mondayId: string, request: ParentEditRequest): Promise<void>;
  abstract pinParent(mondayId: string, pinned: boolean): Promise<void>;
  abstract archiveParent(mondayId: string): Promise<void>;
  abstract addBaseSubtask(name: string): Promise<void>;
  abstract editSubtask(id: number, request: SubtaskEditRequest): Promise<void>;
  abstract removeSubtask(id: number): Promise<void>;
  abstract setMainSubtask(name: string): Promise<void>;
  abstract createProject(request: ProjectRequest): Promise<void>;
  abstract editProject(id: number, request: ProjectRequest): Promise<void>;
  abstract setDefaultProject(id: number): Promise<void>;
  abstract useProject(id: number): Promise<void>;
  abstract archiveProject(id: number, archived: boolean): Promise<void>;

  abstract onChanged(callback: () => void): Unsubscribe;
  abstract onQuitRequested(callback: () => void): Unsubscribe;
  abstract onOpenSettings(callback: () => void): Unsubscribe;
  abstract onCloseSettings(callback: () => void): Unsubscribe;
  abstract onProjectSwitchRequested(callback: (projectId: number) => void): Unsubscribe;
  abstract onOpenTab(callback: (tab: string) => void): Unsubscribe;
}

/** Event names the native side emits to the page. */
export const EVENTS = {
  changed: 'pendro://changed',
  quitRequested: 'pendro://quit-requested',
  openSettings: 'pendro://open-settings',
  closeSettings: 'pendro://close-settings',
  projectSwitchRequested: 'pendro://project-switch-requested',
  openTab: 'pendro://open-tab',
} as const;
