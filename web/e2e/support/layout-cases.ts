// What the layout checks visit and expect, in Chromium (layout.test.ts) and in WebKitGTK
// (webkit-layout.test.ts) alike.
import assert from 'node:assert/strict';

export const LANGUAGES = ['fr', 'en'] as const;

/** Every preview scenario that shows the popover, each looked at in its 340 px window. */
export const POPOVER_STATES = [
  'timer-running', 'timer-ringing', 'running', 'paused', 'idle', 'timer-launch', 'claude-launched', 'switching', 'project-startup',
  'permissions', 'error-locked', 'error-newer', 'no-id', 'long-names', 'long-day', 'many-recents', 'no-recent', 'quit',
  'projects-picker', 'projects-picker-running', 'projects-picker-site', 'project-startup-site',
];

/** The stats period the five-year history is looked at in. */
export const SINCE_THE_START = { fr: 'Depuis le début', en: 'Since the start' } as const;

/** Durations, counts and totals: each reads as one figure. */
export const FIGURES = '.big, .secs, .duration, .total';

/** The Day tab's durations (as measured by `durationEdges`) stand in one column. */
export function checkDurationColumn(edges: { work: number[]; entries: number[]; breaks: number[] }): void {
  assert.ok(edges.work.length >= 2 && edges.entries.length >= 1 && edges.breaks.length >= 1, JSON.stringify(edges));
  const all = [...edges.work, ...edges.entries, ...edges.breaks];
  assert.ok(Math.max(...all) - Math.min(...all) < 0.5, `right edges ${JSON.stringify(edges)}`);
}

/** The controls (as measured by `scrollbarGaps`) keep clear of the strip where an overlay scrollbar draws. */
export function checkScrollbarGaps(gaps: number[]): void {
  assert.ok(gaps.length > 3);
  assert.ok(Math.min(...gaps) >= 8, `the closest control is ${Math.min(...gaps)} px from the scrolling edge`);
}
