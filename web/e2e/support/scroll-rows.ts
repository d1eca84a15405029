// Rows of chips that scroll sideways, as a pointer meets them, in Chromium (layout.test.ts) and in
// WebKitGTK (webkit-scroll-rows.test.ts, webkit-layout.test.ts) alike. Where GTK draws a scrollbar
// over a box's edge, that strip takes the pointer's clicks: a chip under it would not be chosen.
import assert from 'node:assert/strict';
import type { Evaluate } from './long-history';

export interface SidewaysScroll {
  /** The box: its tag, classes and accessible name. */
  name: string;
  /** A row meant to scroll sideways (it fades its hidden edges). */
  row: boolean;
  /** The height its scrollbar takes under the content: 0 for a scrollbar drawn over it. */
  room: number;
  /** How far it scrolls. */
  by: number;
}

/** Runs in the page: every box that scrolls sideways, whether the user or the focus scrolls it. */
export function sidewaysScrolls(): SidewaysScroll[] {
  return [...document.querySelectorAll<HTMLElement>('*')].flatMap((el) => {
    const style = getComputedStyle(el);
    if (!['auto', 'scroll'].includes(style.overflowX) || el.scrollWidth <= el.clientWidth) return [];
    if (el.getClientRects().length === 0) return [];
    const borders = parseFloat(style.borderTopWidth) + parseFloat(style.borderBottomWidth);
    const label = el.getAttribute('aria-label') ?? el.getAttribute('role') ?? '';
    return [{
      name: `${el.tagName.toLowerCase()}.${[...el.classList].join('.')}${label ? ` "${label}"` : ''}`,
      row: el.classList.contains('p-fade-x'),
      room: el.offsetHeight - el.clientHeight - borders,
      by: el.scrollWidth - el.clientWidth,
    }];
  });
}

/**
 * Only rows of chips scroll sideways; with `scrollbarsTakeRoom` (WebKitGTK, whose overlay scrollbars
 * take none), each one keeps room of its own under its chips for its scrollbar.
 */
export function sidewaysFaults(found: SidewaysScroll[], scrollbarsTakeRoom: boolean): string[] {
  return found.flatMap((box) => {
    if (!box.row) return [`${box.name} scrolls ${box.by} px sideways`];
    if (scrollbarsTakeRoom && box.room < 1) return [`${box.name}: its scrollbar draws over the chips`];
    return [];
  });
}

export function checkSideways(found: SidewaysScroll[], scrollbarsTakeRoom: boolean, what: string): void {
  assert.deepEqual(sidewaysFaults(found, scrollbarsTakeRoom), [], what);
}

/** The start form's row of subtasks in the popover (the idle popover shows the form). */
export const START_CHIPS = 'app-start-view .chips';
/** The Day tab's forgotten-entry dialog, its button and its row of subtasks. */
export const ADD_ENTRY = { fr: 'Ajouter une entrée oubliée', en: 'Add a forgotten entry' } as const;
export const ENTRY_CHIPS = '[role="dialog"] .chips';

/** The dialog's first recent parent: a task ID with four subtasks, the main one chosen at first. */
export const FIRST_RECENT = '[role="dialog"] p-recent-pill button';

export interface ChipPoint {
  name: string;
  /** Where the pointer clicks: the middle of the chip, 2 px above its lower edge (CSS px of the window). */
  x: number;
  y: number;
}

/** Runs in the page: brings a chip of the row into view and tells where its lower edge is. */
export function chipLowerEdge([row, index]: readonly [string, number]): ChipPoint {
  const chip = document.querySelectorAll<HTMLElement>(`${row} p-chip button`)[index]!;
  chip.scrollIntoView({ block: 'nearest', inline: 'nearest' });
  const box = chip.getBoundingClientRect();
  return { name: (chip.textContent ?? '').trim(), x: Math.round(box.left + box.width / 2), y: Math.floor(box.bottom - 2) };
}

/** Runs in the page: the chips of the row that are pressed, by name. */
export function pressedChips(row: string): string[] {
  return [...document.querySelectorAll<HTMLElement>(`${row} p-chip button[aria-pressed="true"]`)].map((b) => (b.textContent ?? '').trim());
}

/** Runs in the page: the chips of the row, by name. */
export function chipNames(row: string): string[] {
  return [...document.querySelectorAll<HTMLElement>(`${row} p-chip button`)].map((b) => (b.textContent ?? '').trim());
}

/** Runs in the page: how far the dialog scrolls sideways, and where it is scrolled to. */
export function dialogSideways(): { by: number; at: number } {
  const dialog = document.querySelector<HTMLElement>('[role="dialog"]')!;
  return { by: dialog.scrollWidth - dialog.clientWidth, at: dialog.scrollLeft };
}

/** Clicks with the pointer at a point of the page (CSS px from the window's top left). */
export type PointerClick = (x: number, y: number) => Promise<void>;

const settle = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/**
 * Brings each chip of the row into view and clicks it 2 px above its lower edge, from the second to
 * the last and then the first (in the dialog, the one chosen at first): each must be chosen alone.
 */
export async function checkLowerEdgeClicks(evaluate: Evaluate, click: PointerClick, row: string, what: string): Promise<void> {
  const count = (await evaluate(chipNames, row)).length;
  assert.ok(count >= 5, `${count} chips (${what})`);
  const chosen: Record<string, string[]> = {};
  const expected: Record<string, string[]> = {};
  for (const index of [...Array.from({ length: count - 1 }, (_, i) => i + 1), 0]) {
    const point = await evaluate(chipLowerEdge, [row, index] as const);
    await settle(200);
    await click(point.x, point.y);
    await settle(200);
    chosen[point.name] = await evaluate(pressedChips, row);
    expected[point.name] = [point.name];
  }
  assert.deepEqual(chosen, expected, `the chips chosen after a click at each one's lower edge (${what})`);
}
