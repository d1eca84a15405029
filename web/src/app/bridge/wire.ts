// The JSON records exchanged with the native side, exactly as they travel.
// Members keep their snake_case wire names; absent values are null, never left out.

import type { BridgeError } from './bridge-error';

export type EntrySource = 'manual' | 'claude-code' | 'claude-desktop';
export type DayStatus = 'open' | 'closed' | 'declared' | 'to_redeclare';

export interface Lot {
  id: number;
  parent_monday_id: string | null;
  parent_label: string | null;
  subtask: string | null;
  subtask_monday_id: string | null;
  name: string | null;
  parent_color: number | null;
}

export interface IdleStatus {
  state: 'idle';
}

export interface RunningStatus {
  state: 'running';
  lot: Lot;
  since: number;
  duration: number;
  today_total: number;
  launched_by: EntrySource | null;
  workdir: string | null;
  until: number | null;
}

export interface PausedStatus {
  state: 'paused';
  lot: Lot;
  since: number;
  duration: number;
  launched_by: EntrySource | null;
  workdir: string | null;
  remaining: number | null;
}

export type LotStatus = IdleStatus | RunningStatus | PausedStatus;

export interface TodayEntry {
  id: number;
  lot: Lot;
  start: number;
  end: number | null;
  removed: boolean;
  note: string | null;
}

export interface PauseSpan {
  before: number;
  after: number;
  from: number;
  to: number;
}

export interface PlannedPause {
  id: number;
  from: number;
  to: number;
}

export interface Today {
  date: string;
  status: DayStatus;
  entries: TodayEntry[];
  start: number | null;
  end: number | null;
  pauses: number;
  pause_spans: PauseSpan[];
  planned_pauses: PlannedPause[];
  total: number;
}

export interface RecentLot {
  lot: Lot;
  last_end: number;
  today_total: number;
  current: boolean;
}

export interface SubtaskChoices {
  main: string;
  base: string[];
  own: string[];
}

export interface PinnedParent {
  monday_id: string;
  label: string | null;
  color: number | null;
}

export interface Snapshot {
  status: LotStatus;
  today: Today;
  recent: RecentLot[];
  choices: SubtaskChoices;
  pinned: PinnedParent[];
  server_time: number;
  home: string;
}

export interface StartRequest {
  parent_monday_id: string | null;
  parent_label: string | null;
  name: string | null;
  subtask: string | null;
  subtask_monday_id: string | null;
  at: number | null;
  until: number | null;
}

export interface Entry {
  id: number;
  lot_id: number;
  start: number;
  end: number | null;
  removed: boolean;
  note: string | null;
  source: EntrySource | null;
  workdir: string | null;
}

export interface StartedLot {
  lot: Lot;
  entry: Entry;
}

export interface StoppedLot {
  lot: Lot;
  entry: Entry;
  duration: number;
}

export interface ExpandedFrame {
  side: 'left' | 'right';
  width: number;
  height: number;
}

export type ClaudeDesktopState = 'not_installed' | 'installed' | 'connected' | 'unknown';

export interface SettingsSnapshot {
  menu_title_show: boolean;
  menu_title_seconds: boolean;
  ai_integration: boolean;
  global_shortcuts: boolean;
  launch_at_login: boolean;
  daily_goal_minutes: number;
  work_days: number[];
  rest_pattern: string;
  close_reminder: string | null;
  rounding_minutes: number;
  forgotten_lot_minutes: number;
  timer_ring: boolean;
  timer_sound: string;
  timer_reminder_minutes: number;
  absence_minutes: number;
  project_prompt: boolean;
  auto_close_days: boolean;
  /**
   * `error` is the companion's own text, or Pendro's French words for its own refusal, which then
   * comes as `refusal` too, for the page to word in its language.
   */
  claude_code: { installed: boolean; error: string | null; refusal?: BridgeError } | null;
  claude_desktop: ClaudeDesktopState | null;
  /** False when the session gives no system-wide shortcut (neither X11 grabs nor the desktop portal). */
  global_shortcuts_available?: boolean;
  /** The Super key the window manager keeps for itself (GNOME's overview key on X11): Super+K typed with it never
   *  arrives, with the other one it does. Null when it keeps neither. */
  kept_super_key?: 'left' | 'right' | null;
}

export type SettingsScope = 'all' | 'values';

export interface ProjectInfo {
  id: number;
  name: string;
  is_default: boolean;
  current: boolean;
  archived: boolean;
  color: number | null;
  goal_minutes: number | null;
  folders: string[];
  today_seconds: number;
  last_used_at: number | null;
}

export interface ParentDetails {
  monday_id: string;
  label: string | null;
  color: number | null;
  pinned: boolean;
  last_seen: number | null;
  subtasks: string[];
  week_total: number;
}

export interface SubtaskDetails {
  id: number;
  name: string;
  parent_monday_id: string | null;
  parent_label: string | null;
  monday_item_id: string | null;
  week_total: number;
}

export interface Catalog {
  project: ProjectInfo;
  projects: ProjectInfo[];
  main: string;
  parents: ParentDetails[];
  base: SubtaskDetails[];
  own: SubtaskDetails[];
}

export interface ProjectRequest {
  name: string;
  color: number | null;
  goal_minutes: number | null;
  folders: string[];
}

export interface ParentEditRequest {
  label: string | null;
  color: number | null;
}

export interface SubtaskEditRequest {
  name: string | null;
  monday_item_id: string | null;
}

export interface ReportLine {
  monday_id: string;
  label: string | null;
  subtasks: [string, number][];
  total: number;
}

export interface NoIdEntry {
  id: number;
  start: number;
  end: number;
  secs: number;
}

export interface NoIdItem {
  name: string;
  secs: number;
  rounded: number;
  entries: NoIdEntry[];
}

export interface DeclaredChange {
  monday_id: string;
  subtask: string;
  from: number;
  to: number;
}

export interface DayOff {
  kind: 'rest' | 'holiday' | 'leave' | 'recovery';
  name: string | null;
  minutes: number | null;
}

export interface DayReport {
  date: string;
  status: DayStatus;
  start: number | null;
  end: number | null;
  pauses: number;
  total: number;
  lines: ReportLine[];
  no_id: NoIdItem[];
  rounding_minutes: number;
  lines_total: number;
  gap: number;
  text: string;
  summary: string;
  changes: DeclaredChange[];
  goal_minutes: number;
  off: DayOff | null;
}

export interface WeekDayEntry {
  lot: Lot;
  start: number;
  end: number | null;
  seconds: number;
}

export interface WeekDay {
  date: string;
  weekday: number;
  worked: boolean;
  off: DayOff | null;
  status: DayStatus;
  total: number;
  lines_total: number;
  has_entries: boolean;
  parents: { monday_id: string | null; seconds: number }[];
  lines: ReportLine[];
  no_id: [string, number][];
  entries: WeekDayEntry[];
}

export interface WeekLine {
  monday_id: string;
  label: string | null;
  color: number | null;
  subtasks: [string, number][];
  total: number;
}

export interface WeekReport {
  start: string;
  end: string;
  today: string;
  days: WeekDay[];
  goal_minutes: number;
  goal_total: number;
  total: number;
  lines: WeekLine[];
  no_id: [string, number][];
  no_id_total: number;
  lines_total: number;
  rounding_minutes: number;
  declared: string[];
  to_declare: string[];
  summary: string;
}

export interface StatsDay {
  date: string;
  weekday: number;
  worked: boolean;
  off: DayOff | null;
  total: number;
}

export interface StatsWeek {
  start: string;
  number: number;
  total: number;
}

export interface ProjectTotal {
  id: number;
  name: string;
  color: number | null;
  archived: boolean;
  total: number;
}

export interface TaskTotal {
  project_id: number;
  parent_monday_id: string | null;
  label: string | null;
  subtask: string | null;
  name: string | null;
  color: number | null;
  total: number;
}

export interface Stats {
  range: string;
  start: string;
  end: string;
  total: number;
  previous_total: number;
  days_worked: number;
  work_days: number;
  average: number;
  goal_minutes: number;
  goal_days: number;
  days: StatsDay[];
  weeks: StatsWeek[];
  projects: ProjectTotal[];
  tasks: TaskTotal[];
  weekdays: number[];
  hours: number[];
  avg_start: number | null;
  avg_end: number | null;
  avg_pauses: number;
  best_day: { date: string; total: number } | null;
  longest_streak: number;
  leave_days: number;
  recovery_balance: number;
  recovery_negative: boolean;
}
export type StatsRange = string;
export interface UndoResult {
  kind: string;
  day: string;
}

export interface AddEntryRequest {
  parent_monday_id: string | null;
  parent_label: string | null;
  subtask: string | null;
  name: string | null;
  from: number;
  to: number;
}

export interface EditEntryRequest {
  parent_monday_id?: string | null;
  parent_label?: string | null;
  subtask?: string | null;
  name?: string | null;
  from?: number | null;
  to?: number | null;
  note?: string | null;
}

export type AbsenceKind = 'leave' | 'worked' | 'recovery';

export interface Absence {
  date: string;
  kind: AbsenceKind;
  minutes: number | null;
}

export type ExportFormat = 'csv' | 'json';
export type LinkTarget = 'issues' | 'repository' | 'extension';

export interface Draft {
  kind: 'bug' | 'idea';
  title: string;
  message: string;
  email: string | null;
  version: string | null;
  include_system: boolean;
}

export interface SystemInfo {
  os: string;
}
