// Rows of chips that scroll sideways, as a pointer meets them, in Chromium (scroll-rows.test.ts and
// the layout checks) and in WebKitGTK (webkit-scroll-rows.test.ts, webkit-layout.test.ts) alike.
// Where GTK draws a scrollbar over a box's edge, that strip takes the pointer's clicks: a chip under
// it would not be chosen.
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

export interface ChipPoints {
  name: string;
  /** Where the pointer clicks, in CSS px of the window: 2 px above the chip's lower edge at its middle, 3 px inside its end at mid-height. */
  lower: { x: number; y: number };
  end: { x: number; y: number };
}

/** Runs in the page: brings a chip of the row into view and tells where its edges are. */
export function chipEdges([row, index]: readonly [string, number]): ChipPoints {
  const chip = document.querySelectorAll<HTMLElement>(`${row} p-chip button`)[index]!;
  chip.scrollIntoView({ block: 'nearest', inline: 'nearest' });
  const box = chip.getBoundingClientRect();
  return {
    name: (chip.textContent ?? '').trim(),
    lower: { x: Math.round(box.left + box.width / 2), y: Math.floor(box.bottom - 2) },
    end: { x: Math.floor(box.right - 3), y: Math.round(box.top + box.height / 2) },
  };
}

/** Runs in the page: where the row is scrolled to and how far it goes, and a point of its scrollbar near its end. */
export function rowScroll(row: string): { left: number; max: number; track: { x: number; y: number } } {
  const box = document.querySelector<HTMLElement>(row)!;
  const rect = box.getBoundingClientRect();
  return { left: box.scrollLeft, max: box.scrollWidth - box.clientWidth, track: { x: Math.floor(rect.right - 20), y: Math.floor(rect.bottom - 2) } };
}

/** Runs in the page: the chips of the row that are pressed, by name. */
export function pressedChips(row: string): string[] {
  return [...document.querySelectorAll<HTMLElement>(`${row} p-chip button[aria-pressed="true"]`)].map((b) => (b.textContent ?? '').trim());
}

/** Runs in the page: the chips of the row, by name. */
export function chipNames(row: string): string[] {
  return [...document.querySelectorAll<HTMLElement>(`${row} p-chip button`)].map((b) => (b.textContent ?? '').trim());
}

export interface DialogScroll {
  /** How far it scrolls sideways, and where it is scrolled to. */
  sideways: number;
  left: number;
  /** Whether it scrolls up and down, and the width its scrollbar then takes beside the content (0 when drawn over it). */
  down: boolean;
  room: number;
}

/** Runs in the page: how the dialog scrolls. */
export function dialogScroll(): DialogScroll {
  const dialog = document.querySelector<HTMLElement>('[role="dialog"]')!;
  const style = getComputedStyle(dialog);
  return {
    sideways: dialog.scrollWidth - dialog.clientWidth,
    left: dialog.scrollLeft,
    down: dialog.scrollHeight > dialog.clientHeight,
    room: dialog.offsetWidth - dialog.clientWidth - parseFloat(style.borderLeftWidth) - parseFloat(style.borderRightWidth),
  };
}

/**
 * The dialog never scrolls sideways; with `scrollbarsTakeRoom` (WebKitGTK), when it scrolls up and
 * down its scrollbar has room of its own beside the fields and buttons.
 */
export function checkDialogScroll(found: DialogScroll, scrollbarsTakeRoom: boolean, what: string): void {
  assert.deepEqual({ sideways: found.sideways, left: found.left }, { sideways: 0, left: 0 }, `the dialog scrolled sideways (${what})`);
  if (scrollbarsTakeRoom && found.down) assert.ok(found.room >= 1, `the dialog's scrollbar draws over its fields (${what})`);
}

/** Clicks with the pointer at a point of the page (CSS px from the window's top left). */
export type PointerClick = (x: number, y: number) => Promise<void>;

const settle = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/** Runs in the page: chooses a chip of the row without the pointer. */
export function chooseChip([row, index]: readonly [string, number]): void {
  document.querySelectorAll<HTMLElement>(`${row} p-chip button`)[index]!.click();
}

/**
 * Brings each chip of the row into view and clicks it near its lower edge, then near its end (where
 * the scrollbar of a box scrolling up and down would draw), each time after its neighbour was
 * chosen: each click must choose its chip alone.
 */
export async function checkEdgeClicks(evaluate: Evaluate, click: PointerClick, row: string, what: string): Promise<void> {
  const count = (await evaluate(chipNames, row)).length;
  assert.ok(count >= 5, `${count} chips (${what})`);
  const chosen: Record<string, string[]> = {};
  const expected: Record<string, string[]> = {};
  for (let index = 0; index < count; index++) {
    for (const at of ['lower', 'end'] as const) {
      await evaluate(chooseChip, [row, (index + 1) % count] as const);
      await settle(150);
      const point = await evaluate(chipEdges, [row, index] as const);
      await settle(100);
      await click(point[at].x, point[at].y);
      await settle(150);
      chosen[`${point.name} (${at})`] = await evaluate(pressedChips, row);
      expected[`${point.name} (${at})`] = [point.name];
    }
  }
  assert.deepEqual(chosen, expected, `the chips chosen after a click near each one's edges (${what})`);
}
