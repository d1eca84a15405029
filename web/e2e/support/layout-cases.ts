// What the layout checks visit and expect, in Chromium (layout, popover-layout, larger-text,
// settings-questions, five-year-stats) and in WebKitGTK (the webkit- files of the same themes) alike.
import assert from 'node:assert/strict';
import type { QuitDialogLayout } from './in-page';

export const LANGUAGES = ['fr', 'en'] as const;

/** Every preview scenario that shows the popover, each looked at in its 340 px window. */
export const POPOVER_STATES = [
  'timer-running', 'timer-ringing', 'running', 'paused', 'idle', 'timer-launch', 'claude-launched', 'switching', 'project-startup',
  'permissions', 'error-locked', 'error-newer', 'no-id', 'long-names', 'long-day', 'many-recents', 'no-recent', 'quit',
  'projects-picker', 'projects-picker-running', 'projects-picker-site', 'project-startup-site',
];

/** The settings tab of the parent tasks, and its form to add one. */
export const PARENT_TASKS = { fr: 'Tâches parents', en: 'Parent tasks' } as const;
export const ADD_PARENT = { fr: 'Ajouter une tâche parent', en: 'Add a parent task' } as const;

/** The popover drawn: its header, or the quit question, which takes the header's place as soon as it is asked. */
export const POPOVER_DRAWN = '.subtitle, [role="alertdialog"]';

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

/** The widths the settings window is looked at with the quit question: its default and a wide one. */
export const QUIT_WIDTHS = [760, 1400] as const;

/** The native answers that let the page open the settings screen over a running lot. */
export const SETTINGS_SHELL = { prepare_settings: { side: 'right', width: 760, height: 640 } } as const;

const shellProject = (id: number, name: string) => ({
  id, name, is_default: id === 1, current: id === 1, archived: false, color: null, goal_minutes: null, folders: [], today_seconds: 0, last_used_at: null,
});
/** The settings shell with a second project to choose from the tray while the lot runs. */
export const PROJECT_SWITCH_SHELL = {
  ...SETTINGS_SHELL,
  catalog: {
    project: shellProject(1, 'Mon projet'), projects: [shellProject(1, 'Mon projet'), shellProject(2, 'Site vitrine')],
    main: 'Front', parents: [], base: [], own: [],
  },
} as const;

/**
 * The quit question (as measured by `quitDialogLayout`), or another question asked over the settings
 * screen, stands alone, 308 px wide, centred under the band, holding its texts and buttons.
 */
export function checkQuitDialog(layout: QuitDialogLayout, context: string, partCount = 5): void {
  const { area, dialog, parts } = layout;
  const where = `${context}: ${JSON.stringify(layout)}`;
  assert.ok(Math.abs(dialog.right - dialog.left - 308) <= 2, `the dialog is ${dialog.right - dialog.left} px wide (${where})`);
  const offset = (dialog.left + dialog.right) / 2 - (area.left + area.right) / 2;
  assert.ok(Math.abs(offset) <= 4, `the dialog stands ${offset} px off the centre (${where})`);
  assert.ok(dialog.top >= area.top - 0.5 && dialog.bottom <= area.bottom + 0.5, `the dialog leaves its area (${where})`);
  assert.equal(parts.length, partCount, where);
  for (const { text, box } of parts) {
    const inside = box.left >= dialog.left - 0.5 && box.right <= dialog.right + 0.5 && box.top >= dialog.top - 0.5 && box.bottom <= dialog.bottom + 0.5;
    assert.ok(inside, `"${text}" is not inside the dialog (${where})`);
  }
}

/**
 * Larger text as the program meets it: WebKitGTK zooms the whole page by the desktop's font DPI
 * over 96 (GDK_DPI_SCALE 1.5, or a text scaling of 150 %), so the page lays itself out in the
 * window's size divided by that factor, in CSS pixels.
 */
export const LARGER_TEXT = 1.5;
export function withLargerText(window: { width: number; height: number }): { width: number; height: number } {
  return { width: Math.round(window.width / LARGER_TEXT), height: Math.round(window.height / LARGER_TEXT) };
}

/** The popover's window and the settings window's default, in points. */
export const POPOVER_WINDOW = { width: 340, height: 560 } as const;
export const SETTINGS_WINDOW = { width: 760, height: 640 } as const;
