// Reads of the demo world in the native wire shapes.
import type { Catalog, Lot, LotStatus, ProjectInfo, RecentLot, Snapshot, SubtaskChoices, Today, TodayEntry } from '../bridge/wire';
import type { DemoEntry, DemoLot, DemoWorld } from './demo-data';
import { localDateText, localMidnight } from './demo-data';

export function lotJson(world: DemoWorld, lot: DemoLot): Lot {
  const parent = world.parents.find((p) => p.projectId === lot.projectId && p.monday_id === lot.parent_monday_id);
  return {
    id: lot.id,
    parent_monday_id: lot.parent_monday_id,
    parent_label: lot.parent_label,
    subtask: lot.subtask,
    subtask_monday_id: lot.subtask_monday_id,
    name: lot.name,
    parent_color: parent?.color ?? null,
  };
}

export function lotById(world: DemoWorld, id: number): DemoLot {
  const lot = world.lots.find((candidate) => candidate.id === id);
  if (!lot) throw new Error('lot inconnu ' + id);
  return lot;
}

export function openEntry(world: DemoWorld): DemoEntry | null {
  return world.status.state === 'running' ? (world.entries.find((e) => e.id === (world.status as { entryId: number }).entryId) ?? null) : null;
}

export function liveEntries(world: DemoWorld): DemoEntry[] {
  return world.entries.filter((entry) => !entry.removed).sort((a, b) => a.start - b.start || a.id - b.id);
}

export function entriesOfDay(world: DemoWorld, date: string): DemoEntry[] {
  return world.entries.filter((entry) => localDateText(entry.start) === date).sort((a, b) => a.start - b.start || a.id - b.id);
}

export function entrySeconds(entry: DemoEntry, now: number): number {
  return Math.max(0, (entry.end ?? now) - entry.start);
}

export function todayOf(world: DemoWorld, now: number): Today {
  const date = localDateText(now);
  const all = entriesOfDay(world, date);
  const live = all.filter((entry) => !entry.removed);
  const spans = [];
  let pauses = 0;
  for (let i = 1; i < live.length; i++) {
    const previous = live[i - 1];
    const next = live[i];
    if (previous.end != null && next.start > previous.end) {
      spans.push({ before: previous.id, after: next.id, from: previous.end, to: next.start });
      pauses += next.start - previous.end;
    }
  }
  const last = live[live.length - 1];
  const entries: TodayEntry[] = all.map((entry) => ({
    id: entry.id,
    lot: lotJson(world, lotById(world, entry.lotId)),
    start: entry.start,
    end: entry.end,
    removed: entry.removed,
    note: entry.note,
  }));
  return {
    date,
    status: world.dayStatus,
    entries,
    start: live[0]?.start ?? null,
    end: last ? last.end : null,
    pauses,
    pause_spans: spans,
    planned_pauses: world.plannedPauses.map((p) => ({ ...p })),
    total: live.reduce((sum, entry) => sum + entrySeconds(entry, now), 0),
  };
}

function activeLotId(world: DemoWorld): number | null {
  if (world.status.state === 'paused') return world.status.lotId;
  return openEntry(world)?.lotId ?? null;
}

export function statusOf(world: DemoWorld, now: number): LotStatus {
  const status = world.status;
  if (status.state === 'idle') return { state: 'idle' };
  if (status.state === 'paused') {
    const lot = lotById(world, status.lotId);
    const last = liveEntries(world).filter((entry) => entry.lotId === status.lotId).pop();
    return {
      state: 'paused',
      lot: lotJson(world, lot),
      since: status.since,
      duration: status.duration,
      launched_by: last?.source ?? null,
      workdir: last?.workdir ?? null,
      remaining: status.remaining,
    };
  }
  const entry = openEntry(world)!;
  return {
    state: 'running',
    lot: lotJson(world, lotById(world, entry.lotId)),
    since: entry.start,
    duration: now - entry.start,
    today_total: todayOf(world, now).total,
    launched_by: entry.source,
    workdir: entry.workdir,
    until: entry.until,
  };
}

export function recentOf(world: DemoWorld, now: number): RecentLot[] {
  const since = now - 7 * 86_400;
  const midnight = localMidnight(now);
  const lastEnd = new Map<number, number>();
  for (const entry of liveEntries(world)) {
    const end = entry.end ?? now;
    if (end < since) continue;
    lastEnd.set(entry.lotId, Math.max(lastEnd.get(entry.lotId) ?? 0, end));
  }
  const active = activeLotId(world);
  return [...lastEnd.entries()]
    .sort((a, b) => b[1] - a[1])
    .slice(0, 8)
    .map(([lotId, end]) => ({
      lot: lotJson(world, lotById(world, lotId)),
      last_end: end,
      today_total: liveEntries(world)
        .filter((entry) => entry.lotId === lotId && entry.start >= midnight)
        .reduce((sum, entry) => sum + entrySeconds(entry, now), 0),
      current: lotId === active,
    }));
}

export function choicesFor(world: DemoWorld, parent: string | null): SubtaskChoices {
  const project = world.currentProjectId;
  return {
    main: world.main,
    base: world.subtasks.filter((s) => s.projectId === project && s.parentMondayId == null && s.isBase).map((s) => s.name),
    own:
      parent == null
        ? []
        : world.subtasks.filter((s) => s.projectId === project && s.parentMondayId === parent && !s.forgotten).map((s) => s.name),
  };
}

export function snapshotOf(world: DemoWorld, now: number): Snapshot {
  const status = statusOf(world, now);
  const parent = status.state === 'idle' ? null : status.lot.parent_monday_id;
  return {
    status,
    today: todayOf(world, now),
    recent: recentOf(world, now),
    choices: choicesFor(world, parent),
    pinned: world.parents
      .filter((p) => p.projectId === world.currentProjectId && p.pinned && !p.archived)
      .map((p) => ({ monday_id: p.monday_id, label: p.label, color: p.color })),
    server_time: now,
    home: world.home,
  };
}

export function currentProject(world: DemoWorld) {
  const chosen = world.projects.find((p) => p.id === world.currentProjectId && !p.archived);
  return chosen ?? world.projects.find((p) => p.is_default)!;
}

function weekStart(now: number): number {
  const date = new Date(now * 1000);
  date.setHours(0, 0, 0, 0);
  const weekday = (date.getDay() + 6) % 7;
  date.setDate(date.getDate() - weekday);
  return Math.floor(date.getTime() / 1000);
}

function weekSeconds(world: DemoWorld, now: number, match: (lot: DemoLot) => boolean): number {
  const monday = weekStart(now);
  return liveEntries(world)
    .filter((entry) => match(lotById(world, entry.lotId)))
    .reduce((sum, entry) => sum + Math.max(0, Math.min(entry.end ?? now, now) - Math.max(entry.start, monday)), 0);
}

export function catalogOf(world: DemoWorld, now: number): Catalog {
  const current = currentProject(world);
  const midnight = localMidnight(now);
  const projects: ProjectInfo[] = world.projects.map((p) => {
    const entries = liveEntries(world).filter((entry) => lotById(world, entry.lotId).projectId === p.id);
    const today = entries.reduce((sum, entry) => sum + Math.max(0, (entry.end ?? now) - Math.max(entry.start, midnight)), 0);
    const lastStart = entries.length ? Math.max(...entries.map((entry) => entry.start)) : null;
    const open = entries.find((entry) => entry.end === null);
    return {
      id: p.id,
      name: p.name,
      is_default: p.is_default,
      current: p.id === current.id,
      archived: p.archived,
      color: p.color,
      goal_minutes: p.goal_minutes,
      folders: [...p.folders],
      today_seconds: today + p.todaySeconds,
      // Nothing starts after an open entry: the native side's last use is its start.
      last_used_at: open ? open.start : lastStart != null ? Math.max(lastStart, p.lastUsedAt ?? 0) : p.lastUsedAt,
    };
  });
  projects.sort((a, b) => Number(a.archived) - Number(b.archived) || a.id - b.id);
  const parents = world.parents
    .filter((p) => p.projectId === current.id && !p.archived)
    .sort((a, b) => Number(b.pinned) - Number(a.pinned) || (b.last_seen ?? 0) - (a.last_seen ?? 0))
    .map((p) => ({
      monday_id: p.monday_id,
      label: p.label,
      color: p.color,
      pinned: p.pinned,
      last_seen: p.last_seen,
      subtasks: [
        ...new Set(
          world.lots
            .filter((lot) => lot.projectId === current.id && lot.parent_monday_id === p.monday_id && lot.subtask != null)
            .map((lot) => lot.subtask as string),
        ),
      ],
      week_total: weekSeconds(world, now, (lot) => lot.projectId === current.id && lot.parent_monday_id === p.monday_id),
    }));
  const subtaskJson = (s: DemoWorld['subtasks'][number]) => ({
    id: s.id,
    name: s.name,
    parent_monday_id: s.parentMondayId,
    parent_label: world.parents.find((p) => p.projectId === s.projectId && p.monday_id === s.parentMondayId)?.label ?? null,
    monday_item_id: s.monday_item_id,
    week_total: weekSeconds(world, now, (lot) => lot.projectId === s.projectId && lot.subtask === s.name && (s.parentMondayId == null || lot.parent_monday_id === s.parentMondayId)),
  });
  return {
    project: projects.find((p) => p.id === current.id)!,
    projects,
    main: world.main,
    parents,
    base: world.subtasks.filter((s) => s.projectId === current.id && s.parentMondayId == null && s.isBase).map(subtaskJson),
    own: world.subtasks
      .filter((s) => s.projectId === current.id && s.parentMondayId != null && !s.forgotten)
      .filter((s) => !world.parents.find((p) => p.projectId === s.projectId && p.monday_id === s.parentMondayId)?.archived)
      .map(subtaskJson),
  };
}
