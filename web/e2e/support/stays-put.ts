// In-page measures of what must stay where the user put it: a field clicked at the edge of a scrolling
// form, the export buttons after an export, a tab's scroll across a question. Each function is
// self-contained: it runs in the page, in Chromium and in WebKitGTK alike.
import type { Box } from './in-page';
import { PROJECT_SWITCH_SHELL } from './layout-cases';

/**
 * Scrolls the area holding the text field of that placeholder so that only the field's top shows
 * above the area's end, and says where to click on what shows of it.
 */
export function fieldAtAreaEnd(placeholder: string): { x: number; y: number } {
  const field = [...document.querySelectorAll<HTMLInputElement>('input')].find((i) => i.placeholder === placeholder)!;
  const area = field.closest<HTMLElement>('.scroll-y')!;
  area.scrollTop += field.getBoundingClientRect().top - (area.getBoundingClientRect().bottom - 16);
  const box = field.getBoundingClientRect();
  return { x: box.left + 24, y: box.top + 6 };
}

/**
 * How the focused control is hidden, if it is: another element taking the pointer at its centre or
 * its lower edge, or its lower edge within the fade of its scrolling area (unless scrolled to the end).
 */
export function focusedHidden(): string[] {
  // The depth of a scrolling area's fading edge.
  const fade = 24;
  const el = document.activeElement as HTMLElement;
  const box = el.getBoundingClientRect();
  const found: string[] = [];
  for (const [name, y] of [['centre', box.top + box.height / 2], ['lower edge', box.bottom - 2]] as const) {
    const hit = document.elementFromPoint(box.left + box.width / 2, y);
    if (!hit || (hit !== el && !el.contains(hit))) found.push(`${name} under ${hit ? hit.className || hit.tagName : 'nothing'}`);
  }
  const area = el.closest<HTMLElement>('.scroll-y');
  if (area && area.scrollTop + area.clientHeight < area.scrollHeight - 1) {
    const end = area.getBoundingClientRect().top + area.clientTop + area.clientHeight;
    if (box.bottom > end - fade) found.push(`lower edge ${Math.round(box.bottom - (end - fade))} px into the fade`);
  }
  return found;
}

/** The export buttons' boxes, CSV then JSON, the stats tab first scrolled to its end when `toEnd`. */
export function exportButtons(toEnd: boolean): Box[] {
  const body = document.querySelector<HTMLElement>('app-stats-tab .body')!;
  if (toEnd) body.scrollTop = body.scrollHeight;
  const buttons = [...document.querySelectorAll<HTMLElement>('app-stats-tab button')].filter((b) => ['CSV', 'JSON'].includes((b.textContent ?? '').trim()));
  return buttons.map((b) => {
    const r = b.getBoundingClientRect();
    return { left: r.left, right: r.right, top: r.top, bottom: r.bottom };
  });
}

/** Scrolls the settings tab's panel to `top` (none: leaves it) and says where it stands. */
export function panelScroll(top: number | null): number {
  const panel = document.querySelector<HTMLElement>('[role="tabpanel"]')!;
  if (top != null) panel.scrollTop = top;
  return panel.scrollTop;
}

/** The stand-in shell of the project question over the settings, with every setting the General tab shows. */
export const GENERAL_SHELL = {
  ...PROJECT_SWITCH_SHELL,
  settings_snapshot: {
    daily_goal_minutes: 450, work_days: [1, 2, 3, 4, 5], rest_pattern: '', close_reminder: '18:00', rounding_minutes: 0,
    auto_close_days: false, absence_minutes: 10, forgotten_lot_minutes: 120, timer_ring: true, timer_sound: 'Glass',
    timer_reminder_minutes: 5, launch_at_login: false, project_prompt: true, menu_title_show: true, menu_title_seconds: false,
    global_shortcuts: true,
  },
} as const;

/** The settings window of larger text (1.5) on a 1366 × 768 screen, and a few heights around it, where the page overflows its frame. */
export const SHORT_SETTINGS_HEIGHTS = [464, 466, 468, 470, 473] as const;

/** Where the point to click the Day tab's “Add a forgotten entry” is, in the window. */
export function addEntryPoint(): { x: number; y: number } {
  const button = [...document.querySelectorAll<HTMLElement>('app-day-tab button')].find((b) => b.textContent?.trim() === 'Add a forgotten entry')!;
  const box = button.getBoundingClientRect();
  return { x: Math.round(box.left + 20), y: Math.round(box.top + box.height / 2) };
}

/**
 * How far the page's frame is moved: the scroll of every box around the settings screen (the
 * document's included), and where the title bar stands; all zero when the frame is where it belongs.
 */
export function frameMoves(): Record<string, number> {
  const moved: Record<string, number> = { 'title bar': Math.round(document.querySelector('.titlebar')!.getBoundingClientRect().top) };
  for (let el: Element | null = document.querySelector('app-settings'); el; el = el.parentElement) {
    moved[el.tagName.toLowerCase()] = el.scrollTop;
  }
  moved['document'] = document.scrollingElement?.scrollTop ?? 0;
  return moved;
}

/**
 * Scrolls the Day tab's pane as the user may have left it: its top edge through a line of text,
 * with “Add a forgotten entry” whole in view, its ring (4 px) clear of the fade at the pane's foot
 * (24 px, unless scrolled to the end); says where the pane stands and where to click the button,
 * or null when no line above the button lets it.
 */
export function dayScrolledThroughLine(): { scroll: number; x: number; y: number } | null {
  const [fade, ring] = [24, 4];
  const pane = document.querySelector<HTMLElement>('app-day-tab .body')!;
  const add = [...pane.querySelectorAll<HTMLElement>('button')].find((b) => b.textContent?.trim() === 'Add a forgotten entry')!;
  const top = () => pane.getBoundingClientRect().top + pane.clientTop;
  const lines = [...pane.querySelectorAll<HTMLElement>('*')].filter((el) => !el.closest('p-roll, .sr-only')
    && (add.compareDocumentPosition(el) & Node.DOCUMENT_POSITION_PRECEDING) !== 0 && el.getBoundingClientRect().height >= 10
    && [...el.childNodes].some((n) => n.nodeType === Node.TEXT_NODE && (n.textContent ?? '').trim() !== ''));
  for (const line of lines.reverse()) {
    const box = line.getBoundingClientRect();
    pane.scrollTop += Math.round(box.top + box.height / 2 - top());
    const cut = line.getBoundingClientRect();
    const button = add.getBoundingClientRect();
    const atEnd = pane.scrollTop + pane.clientHeight >= pane.scrollHeight - 1;
    const foot = top() + pane.clientHeight - (atEnd ? 0 : fade);
    if (cut.top < top() - 2 && cut.bottom > top() + 2 && button.top - ring >= top() && button.bottom + ring <= foot) {
      return { scroll: pane.scrollTop, x: Math.round(button.left + 20), y: Math.round(button.top + button.height / 2) };
    }
  }
  return null;
}

/** Where the Day tab's pane stands, and the text of what holds the focus. */
export function dayScrollAndFocus(): { scroll: number; focus: string | undefined } {
  return { scroll: document.querySelector('app-day-tab .body')!.scrollTop, focus: document.activeElement?.textContent?.trim() };
}

/** Focuses the entry dialog's Cancel, for a key to press it. */
export function focusEntryCancel(): void {
  [...document.querySelectorAll<HTMLElement>('app-entry-dialog button')].find((b) => b.textContent?.trim() === 'Cancel')!.focus();
}

/**
 * Scrolls the Day tab's pane so that “Add a forgotten entry” shows whole but its foot lies 10 px
 * into the fade at the pane's foot (24 px); says where to click it.
 */
export function dayAddUnderFade(): { x: number; y: number } {
  const pane = document.querySelector<HTMLElement>('app-day-tab .body')!;
  const add = [...pane.querySelectorAll<HTMLElement>('button')].find((b) => b.textContent?.trim() === 'Add a forgotten entry')!;
  const foot = pane.getBoundingClientRect().top + pane.clientTop + pane.clientHeight;
  pane.scrollTop += Math.round(add.getBoundingClientRect().bottom - (foot - 10));
  const button = add.getBoundingClientRect();
  return { x: Math.round(button.left + 20), y: Math.round(button.top + button.height / 2) };
}

/** How far the focused control and its ring (4 px) reach into the fade at its pane's foot (24 px, none at the end): 0 when clear of it. */
export function focusIntoFade(): number {
  const pane = document.querySelector<HTMLElement>('app-day-tab .body')!;
  const atEnd = pane.scrollTop + pane.clientHeight >= pane.scrollHeight - 1;
  const foot = pane.getBoundingClientRect().top + pane.clientTop + pane.clientHeight - (atEnd ? 0 : 24);
  return Math.max(0, Math.ceil(document.activeElement!.getBoundingClientRect().bottom + 4 - foot));
}
