import type { EntrySource, Lot, ProjectInfo, Today } from '../bridge/wire';
import { localDateOf, parseLocalDate } from '../format';

/** The first linked folder of a project, or null. */
export function firstFolder(project: ProjectInfo): string | null {
  return project.folders.find((f) => f.trim() !== '') ?? null;
}

/** The first linked folder of a project as the lists show it ("~/code/shop"), or null. */
export function shownFolder(project: ProjectInfo, home: string): string | null {
  const folder = firstFolder(project);
  return folder === null ? null : shortFolder(folder, home);
}

export type LastUsed = { key: string; days?: number } | null;

/** How long ago a project was last used, as a text key with its value; null when never used. */
export function lastUsedKey(lastUsedAt: number | null, nowMs: number): LastUsed {
  if (lastUsedAt === null) return null;
  const then = parseLocalDate(localDateOf(lastUsedAt * 1000))!;
  const now = parseLocalDate(localDateOf(nowMs))!;
  const days = Math.max(0, Math.round((now.getTime() - then.getTime()) / 86_400_000));
  if (days === 0) return { key: 'projectIntro.usedToday' };
  if (days === 1) return { key: 'projectIntro.usedYesterday' };
  return { key: 'projectIntro.usedDays', days };
}

/**
 * A project's meta in the daily question: "last used" for the project whose lot started last
 * among those listed (whichever is current), else how long ago it was used; null when never used.
 */
export function introUsedKey(project: ProjectInfo, projects: readonly ProjectInfo[], nowMs: number): LastUsed {
  if (project.last_used_at === null) return null;
  const latest = Math.max(...projects.map((p) => p.last_used_at ?? -Infinity));
  return project.last_used_at >= latest ? { key: 'projectIntro.last' } : lastUsedKey(project.last_used_at, nowMs);
}

function stripSlashes(path: string): string {
  return path.replace(/\/+$/, '');
}

/**
 * A folder as the launch line and the project lists show it: "~", "~/a/b" or "…/a/b". A linked
 * folder may be written from the home folder already ("~/code/app").
 */
export function shortFolder(workdir: string, home: string): string {
  const dir = stripSlashes(workdir);
  const homeDir = stripSlashes(home);
  const underHome =
    dir === '~' || dir.startsWith('~/') ? dir.slice(1)
    : homeDir !== '' && (dir === homeDir || dir.startsWith(`${homeDir}/`)) ? dir.slice(homeDir.length)
    : null;
  if (underHome !== null) {
    const below = underHome.split('/').filter((p) => p !== '');
    return below.length === 0 ? '~' : `~/${below.slice(-2).join('/')}`;
  }
  const parts = dir.split('/').filter((p) => p !== '');
  return `…/${parts.slice(-2).join('/')}`;
}

export interface LaunchInfo {
  key: 'launch.manual' | 'launch.claudeCode' | 'launch.claudeDesktop';
  assistant: boolean;
  start: number;
  folder: string | null;
}

export function launchInfo(launchedBy: EntrySource | null, start: number, workdir: string | null, home: string): LaunchInfo {
  const key = launchedBy === 'claude-code' ? 'launch.claudeCode' : launchedBy === 'claude-desktop' ? 'launch.claudeDesktop' : 'launch.manual';
  return {
    key,
    assistant: key !== 'launch.manual',
    start,
    folder: workdir && workdir.trim() !== '' ? shortFolder(workdir, home) : null,
  };
}

export interface TodayRow {
  id: number;
  lot: Lot;
  start: number;
  end: number | null;
  open: boolean;
  seconds: number;
}

/**
 * Whether two lists of today's rows show the same: the list draws minutes, so a second that
 * moves no minute need not redraw it.
 */
export function sameShownRows(a: { rows: TodayRow[]; total: number }, b: { rows: TodayRow[]; total: number }): boolean {
  const minute = (seconds: number) => Math.floor(seconds / 60);
  if (a.rows.length !== b.rows.length || minute(a.total) !== minute(b.total)) return false;
  return a.rows.every((row, i) => {
    const other = b.rows[i];
    return row.id === other.id && row.lot === other.lot && row.start === other.start && row.end === other.end
      && row.open === other.open && minute(row.seconds) === minute(other.seconds);
  });
}

/** Today's lots, one row per lot from its first start to its last end, the open or latest first. */
export function todayRows(today: Today, workedSeconds: number): { rows: TodayRow[]; total: number } {
  const entries = today.entries.filter((e) => !e.removed).sort((a, b) => a.start - b.start);
  const byLot = new Map<number, TodayRow>();
  for (const entry of entries) {
    const open = entry.end === null;
    const seconds = open ? workedSeconds : Math.max(0, entry.end! - entry.start);
    const row = byLot.get(entry.lot.id);
    if (!row) {
      byLot.set(entry.lot.id, { id: entry.id, lot: entry.lot, start: entry.start, end: entry.end, open, seconds });
    } else {
      row.id = entry.id;
      row.end = entry.end;
      row.open = open;
      row.seconds += seconds;
    }
  }
  const rows = [...byLot.values()].sort((a, b) => {
    if (a.end === null || b.end === null) return a.end === null ? (b.end === null ? b.start - a.start : -1) : 1;
    return b.end - a.end || b.start - a.start;
  });
  return { rows, total: rows.reduce((sum, r) => sum + r.seconds, 0) };
}
