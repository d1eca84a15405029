// The popover in its own 340 × 560 window, in the states that hold the most: what the native side
// answers for each (two projects, so the project bar shows; a day of any length; names of any
// length), and the in-page measures of a line squeezed by the column. Chromium runs them in
// popover-whole.test.ts, WebKitGTK in webkit-popover-whole.test.ts.
import { suiteNow } from './clock';
import { changeInPage } from './fake-shell';
import { brokenWords, cutTexts, hiddenTexts, overlappingTexts } from './in-page';
import { leastScrollPart } from './short-panes';

export type LotState = 'running' | 'paused' | 'timer' | 'ringing' | 'idle';

export interface WholeState {
  lot: LotState;
  /** Entries finished earlier today, before the open one. */
  earlier: number;
  long: boolean;
}

/** Every lot state with a day of one, three, six and twenty-five lines, with short and long names. */
export const WHOLE_STATES: WholeState[] = (['running', 'paused', 'timer', 'ringing', 'idle'] as const).flatMap((lot) =>
  [0, 2, 5, 24].flatMap((earlier) => [false, true].map((long) => ({ lot, earlier, long }))),
);

export const stateName = (s: WholeState) => `${s.lot}-${s.earlier}${s.long ? '-long' : ''}`;

const localDate = (d: Date) => `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;

const project = (id: number, name: string, now: number) => ({
  id, name, is_default: id === 1, current: id === 1, archived: false, color: null, goal_minutes: null, folders: [],
  today_seconds: 600, last_used_at: now - 600,
});

/** The two projects the bar offers: it shows only when there is a choice. */
export function twoProjects(now = Math.floor(suiteNow() / 1000)) {
  const projects = [project(1, 'Mon projet', now), project(2, 'Site vitrine', now)];
  return { project: projects[0], projects, main: 'Front', parents: [], base: [], own: [] };
}

/**
 * The snapshot of a state: the lot of the issue ("Refonte du portail client" › Front, started by
 * hand) or one with long names started by the coding assistant in a deep folder; a countdown a
 * minute ahead, rung 30 s ago, or paused with 5 minutes left.
 */
export function wholeSnapshot(state: WholeState, now = Math.floor(suiteNow() / 1000)) {
  const lot = state.long
    ? {
      id: 7, parent_monday_id: '1842300917', parent_label: 'Refonte complète du portail client et de l’espace fournisseurs',
      subtask: 'Intégration des maquettes adaptatives', subtask_monday_id: '5512093384', name: null, parent_color: 2,
    }
    : { id: 7, parent_monday_id: '1842', parent_label: 'Refonte du portail client', subtask: 'Front', subtask_monday_id: null, name: null, parent_color: null };
  const other = (i: number) => ({
    id: 100 + i, parent_monday_id: String(2000 + i), parent_label: state.long ? `Migration de la facturation des filiales européennes ${i}` : `Lot ${i}`,
    subtask: i % 2 ? 'Back' : 'Front', subtask_monday_id: null, name: null, parent_color: i % 4,
  });
  const open = now - 1500;
  const entries = Array.from({ length: state.earlier }, (_, i) => ({
    id: 10 + i, lot: other(i), start: open - (state.earlier - i) * 900, end: open - (state.earlier - i) * 900 + 800, removed: false, note: null,
  }));
  const idle = state.lot === 'idle';
  if (!idle && state.lot !== 'paused') entries.push({ id: 99, lot, start: open, end: null, removed: false, note: null });
  if (state.lot === 'paused') entries.push({ id: 99, lot, start: open, end: now - 600, removed: false, note: null });
  const launch = state.long
    ? { launched_by: 'claude-code', workdir: '/home/demo/clients/portail-client-refonte-2026/applications/front-office-web' }
    : { launched_by: 'manual', workdir: null };
  const status =
    idle ? { state: 'idle' }
    : state.lot === 'paused' ? { state: 'paused', lot, since: now - 600, duration: 900, ...launch, remaining: 300 }
    : {
      state: 'running', lot, since: open, duration: 1500, today_total: 1500, ...launch,
      until: state.lot === 'timer' ? now + 60 : state.lot === 'ringing' ? now - 30 : null,
    };
  const total = entries.reduce((sum, e) => sum + ((e.end ?? now) - e.start), 0);
  const lots = [lot, ...entries.map((e) => e.lot)].filter((l, i, all) => all.findIndex((m) => m.id === l.id) === i);
  return {
    status,
    today: {
      date: localDate(new Date(now * 1000)), status: 'open', entries, start: entries[0]?.start ?? null, end: null, pauses: 0,
      pause_spans: [], planned_pauses: [], total,
    },
    recent: lots.slice(0, 8).map((l, i) => ({ lot: l, last_end: now - i * 900, today_total: 800, current: !idle && i === 0 })),
    choices: { main: 'Front', base: ['Back', 'Front', 'Design'], own: [] },
    pinned: [],
    server_time: now,
    home: '/home/demo',
  };
}

/** The stand-in shell's answers: the state's snapshot, two projects, and no project question. */
export function wholeShell(state: WholeState) {
  return {
    snapshot: wholeSnapshot(state),
    catalog: twoProjects(),
    settings_snapshot: { project_prompt: false, launch_at_login: false, rest_pattern: '' },
  };
}

/**
 * Boxes within `scope` lower than what they hold, as "tag.class held/box": a line squeezed by its
 * column, which clips its text (a box that clips without scrolling), or a column squeezed below
 * its parts, which then spill over what follows (a part's box reaching past the column's end).
 * Scrolling areas are meant to hold more than they show; a rolling figure's cells clip the digits
 * that roll away.
 */
export function squeezedBoxes(scope: string): string[] {
  const found: string[] = [];
  const name = (el: Element) => `${el.tagName.toLowerCase()}${[...el.classList].map((c) => `.${c}`).join('')}`;
  for (const root of document.querySelectorAll(scope)) {
    for (const el of root.querySelectorAll<HTMLElement>('*')) {
      if (el.closest('.sr-only, p-roll, svg') || el.getClientRects().length === 0) continue;
      const style = getComputedStyle(el);
      if (style.display === 'inline' || style.overflowY === 'auto' || style.overflowY === 'scroll') continue;
      if (style.overflowY !== 'visible') {
        if (el.scrollHeight > el.clientHeight + 1) found.push(`${name(el)} ${el.scrollHeight}/${el.clientHeight}`);
        continue;
      }
      const end = el.getBoundingClientRect().top + el.clientTop + el.clientHeight - parseFloat(style.paddingBottom);
      for (const part of el.children) {
        const partStyle = getComputedStyle(part);
        if (partStyle.display === 'inline' || partStyle.display === 'contents' || partStyle.position === 'absolute' || partStyle.position === 'fixed') continue;
        const bottom = part.getBoundingClientRect().bottom + Math.max(0, parseFloat(partStyle.marginBottom));
        if (part.getClientRects().length > 0 && bottom > end + 1) {
          found.push(`${name(part)} past the end of ${name(el)} by ${Math.round(bottom - end)} px`);
          break;
        }
      }
    }
  }
  return [...new Set(found)];
}

/**
 * Scrolling areas within `scope` (the popover's frame aside) lower than `least` px while holding
 * more: a list squeezed to a sliver instead of the popover scrolling.
 */
export function slivers([scope, least]: readonly [string, number]): string[] {
  const found: string[] = [];
  for (const root of document.querySelectorAll(scope)) {
    for (const el of root.querySelectorAll<HTMLElement>('.scroll-y:not(.frame)')) {
      if (el.getClientRects().length === 0) continue;
      if (el.clientHeight < Math.min(el.scrollHeight, least) - 1) found.push(`${el.tagName.toLowerCase()}.${[...el.classList].join('.')} ${el.clientHeight}/${el.scrollHeight}`);
    }
  }
  return found;
}

/** What the checks need of a page; both engines' pages give it. */
export interface WholePage {
  evaluate<T, A>(fn: (arg: A) => T, arg: A): Promise<T>;
  /** A pointer click on the first element the selector matches. */
  pointer(selector: string): Promise<void>;
  waitFor(selector: string): Promise<void>;
  /** Called with a state's name where it has faults, for a picture of it. */
  faulty?(name: string): Promise<void>;
}

const pause = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/** The faults of what the popover shows now, empty when there are none. */
export async function wholeFaults(page: Pick<WholePage, 'evaluate'>): Promise<string[]> {
  const faults: string[] = [];
  const add = (what: string, found: string[]) => {
    if (found.length > 0) faults.push(`${what}: ${found.join(' | ')}`);
  };
  add('squeezed', await page.evaluate(squeezedBoxes, 'app-popover'));
  add('hidden', await page.evaluate(hiddenTexts, 'app-popover'));
  add('cut', await page.evaluate(cutTexts, undefined));
  add('over one another', await page.evaluate(overlappingTexts, 'app-popover'));
  add('broken inside a word', await page.evaluate(brokenWords, 'app-popover'));
  add('a sliver', await page.evaluate(slivers, ['app-popover', await page.evaluate(leastScrollPart, undefined)] as const));
  return faults;
}

/**
 * Walks a page opened on the stand-in shell (with `wholeShell`) through every state of
 * `WHOLE_STATES`: the running view, the switch form over it, or the start form, with all its
 * recent lots shown too. Gives the faults of each view that has some, by name.
 */
export async function wholeStatesFaults(page: WholePage): Promise<Record<string, string[]>> {
  const faults: Record<string, string[]> = {};
  const look = async (name: string) => {
    await pause(150);
    const found = await wholeFaults(page);
    if (found.length > 0) {
      faults[name] = found;
      await page.faulty?.(name);
    }
  };
  for (const state of WHOLE_STATES) {
    const name = stateName(state);
    await page.evaluate(changeInPage, ['snapshot', wholeSnapshot(state)] as const);
    await page.waitFor(state.lot === 'idle' ? 'app-start-view' : 'app-running-view');
    await look(name);
    if (state.lot !== 'idle') {
      await page.pointer('app-running-view .actions p-button:last-child button');
      await page.waitFor('app-start-view .current');
      await look(`${name}-switch`);
      await page.pointer('app-start-view .submit-row p-button:first-child button');
      await page.waitFor('app-running-view');
    } else if (await page.evaluate((selector) => document.querySelector(selector) !== null, '.resume .more')) {
      // Every recent lot to resume: the form at its tallest.
      await page.pointer('.resume .more');
      await look(`${name}-resumes`);
      await page.pointer('.resume .more');
    }
  }
  return faults;
}
