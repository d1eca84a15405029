import { Lot, LotStatus, PinnedParent, RecentLot, SubtaskChoices } from '../bridge/wire';
import { COLOR_COUNT } from './input';
import { formatHm } from './time';

/** The name a lot is shown under. */
export function lotTitle(lot: Lot): string {
  return lot.parent_label || lot.name || lot.parent_monday_id || '';
}

/** A stable colour index for a key, so the same parent always gets the same colour. */
export function colorIndex(text: string): number {
  let h = 0;
  for (const ch of text) {
    h = (h * 31 + (ch.codePointAt(0) ?? 0)) % 4294967296;
  }
  return h % COLOR_COUNT;
}

export function parentColor(key: string, chosen: number | null | undefined): number {
  return chosen ?? colorIndex(key);
}

export function lotColor(lot: Lot): number {
  return parentColor(lot.parent_monday_id ?? lot.name ?? '', lot.parent_color);
}

/** Main subtask, then base names, then own names, each once. */
export function choiceNames(choices: SubtaskChoices): string[] {
  return [...new Set([choices.main, ...choices.base, ...choices.own])];
}

export interface RecentParent {
  id: string;
  name: string;
}

export function recentParents(recent: RecentLot[], count: number, pinned: PinnedParent[]): RecentParent[] {
  const out: RecentParent[] = [];
  const seen = new Set<string>();
  const add = (id: string | null, name: string | null) => {
    if (id === null || seen.has(id) || out.length >= count) return;
    seen.add(id);
    out.push({ id, name: name ?? '' });
  };
  for (const p of pinned) add(p.monday_id, p.label);
  for (const r of recent) add(r.lot.parent_monday_id, r.lot.parent_label);
  return out;
}

export function recentResumes(recent: RecentLot[], count: number): Lot[] {
  return recent.filter((r) => !r.current).slice(0, count).map((r) => r.lot);
}

/** "subtask · ID · H h MM" of the active lot; null when idle. */
export function lotSummary(status: LotStatus, workedSeconds: number): string | null {
  if (status.state === 'idle') return null;
  const lot = status.lot;
  return [lot.subtask || lotTitle(lot), lot.parent_monday_id ?? '', formatHm(workedSeconds)]
    .filter((part) => part !== '')
    .join(' · ');
}

/** What a lot form shows of its subtask: the subtask the lot will be counted on, and the chip marked for it. */
export interface SubtaskPick {
  /** The subtask the native side will give the lot; empty for none. */
  subtask: string;
  /** The suggested chip that names it; null when none does. */
  chip: string | null;
  /** Whether "+ Other" is marked: a subtask of one's own is being typed, or is asked for. */
  other: boolean;
}

/**
 * The subtask as the form must promise it: what is typed; else, with a task ID, the main subtask
 * (a null subtask gets it on the native side); else none, for the native side gives a lot without
 * a task ID no subtask at all.
 */
export function subtaskPick(taskId: string, typed: string, other: boolean, main: string, chips: readonly string[]): SubtaskPick {
  const own = typed.trim();
  if (other) return { subtask: own, chip: null, other: true };
  const subtask = own !== '' ? own : taskId.trim() !== '' ? main : '';
  const chip = subtask !== '' && chips.includes(subtask) ? subtask : null;
  return { subtask, chip, other: own !== '' && chip === null };
}
