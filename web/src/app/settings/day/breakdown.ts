import type { DayReport } from '../../bridge/wire';
import { parentColor } from '../../format';

export interface BreakdownLine {
  name: string;
  seconds: number;
  share: number;
}

/** One parent task (or one item without ID) and its subtasks, with their shares. */
export interface BreakdownGroup {
  id: string | null;
  label: string | null;
  seconds: number;
  share: number;
  color: number | null;
  lines: BreakdownLine[];
}

/** Whole percent of x in t; 0 when t is 0. */
export function shareOf(x: number, t: number): number {
  return t === 0 ? 0 : Math.round((x / t) * 100);
}

export function breakdownGroups(report: Pick<DayReport, 'lines' | 'no_id' | 'lines_total'>): BreakdownGroup[] {
  const total = report.lines_total;
  return [
    ...report.lines.map((line) => ({
      id: line.monday_id,
      label: line.label,
      seconds: line.total,
      share: shareOf(line.total, total),
      color: null,
      lines: line.subtasks.map(([name, seconds]) => ({ name, seconds, share: shareOf(seconds, line.total) })),
    })),
    ...report.no_id.map((item) => ({
      id: null,
      label: item.name,
      seconds: item.rounded,
      share: shareOf(item.rounded, total),
      color: null,
      lines: [],
    })),
  ];
}

/** Colours the ID'd groups with the colour chosen for their parent (else the parent's stable colour). */
export function coloured(groups: BreakdownGroup[], chosen: ReadonlyMap<string, number>): BreakdownGroup[] {
  return groups.map((g) => (g.id ? { ...g, color: parentColor(g.id, chosen.get(g.id)) } : g));
}
