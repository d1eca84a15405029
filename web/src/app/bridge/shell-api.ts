import { EVENTS, PendroApi, Unsubscribe } from './pendro-api';
import { listenEvent, ShellInterface } from './shell-interface';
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

/** The bridge inside the desktop shell: names the command and passes the arguments under the native keys. */
export class ShellApi extends PendroApi {
  constructor(private readonly shell: ShellInterface) {
    super();
  }

  private call<T>(command: string, args: Record<string, unknown> = {}): Promise<T> {
    return this.shell.invoke(command, args) as Promise<T>;
  }

  private async run(command: string, args: Record<string, unknown> = {}): Promise<void> {
    await this.shell.invoke(command, args);
  }

  snapshot(): Promise<Snapshot> {
    return this.call('snapshot');
  }
  start(request: StartRequest): Promise<void> {
    return this.run('start', { request });
  }
  switch(request: StartRequest): Promise<void> {
    return this.run('switch', { request });
  }
  stop(): Promise<void> {
    return this.run('stop');
  }
  pause(): Promise<void> {
    return this.run('pause');
  }
  resume(): Promise<void> {
    return this.run('resume');
  }
  extendTimer(minutes: number): Promise<void> {
    return this.run('timer_extend', { minutes });
  }
  clearTimer(): Promise<void> {
    return this.run('timer_clear');
  }
  stopAt(at: number): Promise<void> {
    return this.run('stop_at', { at });
  }
  subtaskChoices(parent: string | null): Promise<SubtaskChoices> {
    return this.call('subtask_choices', { parent });
  }
  quit(stopLot: boolean): Promise<unknown> {
    return this.call('quit', { stop_lot: stopLot });
  }
  settingsSnapshot(scope: SettingsScope = 'all'): Promise<SettingsSnapshot> {
    return this.call('settings_snapshot', { scope });
  }
  setSetting(key: string, value: string | boolean): Promise<void> {
    const text = typeof value === 'boolean' ? (value ? 'true' : 'false') : value;
    return this.run('settings_set', { key, value: text });
  }
  revealDatabase(): Promise<string> {
    return this.call('database_reveal');
  }
  requestNotificationPermission(): Promise<void> {
    return this.run('request_notification_permission');
  }
  integrationInstall(): Promise<void> {
    return this.run('integration_install');
  }
  integrationUninstall(): Promise<void> {
    return this.run('integration_uninstall');
  }
  sendReport(draft: Draft): Promise<void> {
    return this.run('report_send', { draft });
  }
  systemInfo(): Promise<SystemInfo> {
    return this.call('system_info');
  }
  noticeText(language: string): Promise<string> {
    return this.call('notice_text', { language });
  }
  openLink(target: LinkTarget): Promise<void> {
    return this.run('open_link', { target });
  }
  prepareSettings(): Promise<ExpandedFrame> {
    return this.call('prepare_settings');
  }
  openSettings(): Promise<void> {
    return this.run('open_settings');
  }
  closeSettings(): Promise<void> {
    return this.run('close_settings');
  }
  setWindowBackground(color: string): Promise<void> {
    return this.run('set_window_background', { color });
  }
  setTrayLanguage(code: string): Promise<void> {
    return this.run('tray_language', { code });
  }
  weekReport(date: string | null): Promise<WeekReport> {
    return this.call('week_report', { date });
  }
  stats(range: StatsRange): Promise<Stats> {
    return this.call('stats', { range });
  }
  setAbsence(date: string, kind: AbsenceKind, minutes: number | null): Promise<void> {
    return this.run('set_absence', { date, kind, minutes });
  }
  setAbsenceRange(from: string, to: string, kind: AbsenceKind): Promise<void> {
    return this.run('set_absence_range', { from, to, kind });
  }
  clearAbsence(date: string): Promise<void> {
    return this.run('clear_absence', { date });
  }
  absences(from: string, to: string): Promise<Absence[]> {
    return this.call('absences', { from, to });
  }
  editPause(before: number, after: number, from: number, to: number): Promise<void> {
    return this.run('edit_pause', { before, after, from, to });
  }
  addPause(from: number, to: number): Promise<void> {
    return this.run('add_pause', { from, to });
  }
  cancelPlannedPause(id: number): Promise<void> {
    return this.run('cancel_planned_pause', { id });
  }
  deletePause(before: number, after: number): Promise<void> {
    return this.run('delete_pause', { before, after });
  }
  undo(): Promise<UndoResult> {
    return this.call('undo');
  }
  canUndo(): Promise<string | null> {
    return this.call('can_undo');
  }
  exportPeriod(from: string, to: string, format: ExportFormat): Promise<string> {
    return this.call('export_period', { from, to, format });
  }
  dayReport(): Promise<DayReport> {
    return this.call('day_report');
  }
  closingReport(): Promise<DayReport> {
    return this.call('closing_report');
  }
  closeDay(stopRunning: boolean): Promise<void> {
    return this.run('close_day', { stop_running: stopRunning });
  }
  markDeclared(): Promise<void> {
    return this.run('mark_declared');
  }
  addEntry(request: AddEntryRequest): Promise<void> {
    return this.run('add_entry', { request });
  }
  editEntry(id: number, request: EditEntryRequest): Promise<void> {
    return this.run('edit_entry', { id, request });
  }
  deleteEntry(id: number): Promise<void> {
    return this.run('delete_entry', { id });
  }
  copyText(text: string): Promise<void> {
    return this.run('copy_text', { text });
  }
  catalog(): Promise<Catalog> {
    return this.call('catalog');
  }
  addParent(mondayId: string, label: string | null): Promise<void> {
    return this.run('parent_add', { monday_id: mondayId, label });
  }
  editParent(mondayId: string, request: ParentEditRequest): Promise<void> {
    return this.run('parent_edit', { monday_id: mondayId, request });
  }
  pinParent(mondayId: string, pinned: boolean): Promise<void> {
    return this.run('parent_pin', { monday_id: mondayId, pinned });
  }
  archiveParent(mondayId: string): Promise<void> {
    return this.run('parent_archive', { monday_id: mondayId });
  }
  addBaseSubtask(name: string): Promise<void> {
    return this.run('subtask_add_base', { name });
  }
  editSubtask(id: number, request: SubtaskEditRequest): Promise<void> {
    return this.run('subtask_edit', { id, request });
  }
  removeSubtask(id: number): Promise<void> {
    return this.run('subtask_remove', { id });
  }
  setMainSubtask(name: string): Promise<void> {
    return this.run('main_subtask_set', { name });
  }
  createProject(request: ProjectRequest): Promise<void> {
    return this.run('project_create', { request });
  }
  editProject(id: number, request: ProjectRequest): Promise<void> {
    return this.run('project_edit', { id, request });
  }
  setDefaultProject(id: number): Promise<void> {
    return this.run('project_default', { id });
  }
  useProject(id: number): Promise<void> {
    return this.run('project_use', { id });
  }
  archiveProject(id: number, archived: boolean): Promise<void> {
    return this.run('project_archive', { id, archived });
  }

  onChanged(callback: () => void): Unsubscribe {
    return listenEvent(this.shell, EVENTS.changed, () => callback());
  }
  onQuitRequested(callback: () => void): Unsubscribe {
    return listenEvent(this.shell, EVENTS.quitRequested, () => callback());
  }
  onOpenSettings(callback: () => void): Unsubscribe {
    return listenEvent(this.shell, EVENTS.openSettings, () => callback());
  }
  onCloseSettings(callback: () => void): Unsubscribe {
    return listenEvent(this.shell, EVENTS.closeSettings, () => callback());
  }
  onProjectSwitchRequested(callback: (projectId: number) => void): Unsubscribe {
    return listenEvent(this.shell, EVENTS.projectSwitchRequested, (event) => callback(event.payload as number));
  }
  onOpenTab(callback: (tab: string) => void): Unsubscribe {
    return listenEvent(this.shell, EVENTS.openTab, (event) => callback(event.payload as string));
  }
}
