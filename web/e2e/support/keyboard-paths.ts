// Paths a user walks with the keyboard alone, written once for both engines (see keyboard.ts).
import assert from 'node:assert/strict';
import { readFocusRing } from './focus-rings';
import { scrollPlaces } from './in-page';
import type { Browser } from './browser';
import { focusedControl, focusedName, guarded, KeyPage, playwrightKeys, tabTo, wheelPulledBack } from './keyboard';
import { openSmallSettings, WAIT } from './preview';

const settle = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

const DAY = {
  fr: { edit: /^Modifier (?!la pause)/, cancel: 'Annuler', confirm: 'Supprimer', add: 'Ajouter une entrée oubliée' },
  en: { edit: /^Edit (?!the break)/, cancel: 'Cancel', confirm: 'Delete', add: 'Add a forgotten entry' },
} as const;

const WEEK = {
  fr: { prev: 'Semaine précédente', next: 'Semaine suivante' },
  en: { prev: 'Previous week', next: 'Next week' },
} as const;

/** Where the focus is: in which part of the Day tab, and on what kind of control. Runs in the page. */
function focusPlace(): { inForm: boolean; inConfirm: boolean; input: boolean; inRow: boolean; inDialog: boolean } {
  const el = document.activeElement;
  return {
    inForm: !!el?.closest('.groups .form'),
    inConfirm: !!el?.closest('.confirm'),
    input: el?.tagName === 'INPUT',
    inRow: !!el?.closest('.groups .row'),
    inDialog: !!el?.closest('[role="dialog"]'),
  };
}

const entryRows = () => document.querySelectorAll('.groups [data-key^="entry-"]').length;

/**
 * The Day tab (already open): an entry's tools are reached with Tab; its edit form and its delete
 * question take the focus and give it back to the tool that opened them; a deleted entry leaves the
 * focus on the next row; "Add a forgotten entry" gets the focus back when its dialog closes.
 */
export async function dayRowsByKeyboard(page: KeyPage, language: 'fr' | 'en'): Promise<void> {
  page = guarded(page);
  const t = DAY[language];
  const edit = await tabTo(page, t.edit);
  await page.press('Enter');
  await settle(200);
  assert.deepEqual(await page.evaluate(focusPlace, undefined), { inForm: true, inConfirm: false, input: true, inRow: false, inDialog: false }, 'the edit form takes the caret');
  await ringInView(page, 'the edit form’s first field');
  await page.press('Escape');
  await settle(200);
  await focusComesTo(page, focused, edit, 'Escape gives the focus back to the edit tool');

  await page.press('Tab');
  const remove = await page.evaluate(focusedName, undefined);
  assert.match(remove, language === 'fr' ? /^Supprimer / : /^Delete /);
  await page.press('Enter');
  await settle(200);
  await focusComesTo(page, focused, t.cancel, 'the delete question opens on Cancel');
  await page.press('Escape');
  await settle(200);
  await focusComesTo(page, focused, remove, 'Escape gives the focus back to the delete tool');

  const before = await page.evaluate(entryRows, undefined);
  await page.press('Enter');
  await settle(200);
  await page.press('Shift+Tab');
  await focusComesTo(page, focused, t.confirm);
  await page.press('Enter');
  await settle(500);
  await comesTo(() => page.evaluate(entryRows, undefined), before - 1, 'the entry is deleted');
  const place = await page.evaluate(focusPlace, undefined);
  const where = await page.evaluate(() => document.activeElement?.outerHTML.slice(0, 160) ?? '', undefined);
  assert.ok(place.inRow && (await page.evaluate(focusedName, undefined)) !== '', `the focus stays among the rows, not on the page (${where})`);

  await tabTo(page, new RegExp(`^${t.add}$`));
  await page.press('Enter');
  await settle(300);
  assert.equal((await page.evaluate(focusPlace, undefined)).inDialog, true, 'the dialog takes the focus');
  await page.press('Escape');
  await settle(300);
  await focusComesTo(page, focused, t.add, 'closing the dialog gives the focus back to its button');
}

/** Whether the week button of that name is disabled. Runs in the page. */
function weekButtonDisabled(name: string): boolean {
  return !!document.querySelector<HTMLButtonElement>(`[aria-label="${name}"]`)?.disabled;
}

/**
 * The Week tab (already open on the current week): Enter on "previous week" three times, without
 * waiting for each week, steps three weeks back with the focus kept on the button; "next week"
 * then takes exactly three presses back to the current week, where it is disabled and the focus
 * goes to "previous week".
 */
export async function weekStepsByKeyboard(page: KeyPage, language: 'fr' | 'en'): Promise<void> {
  page = guarded(page);
  const t = WEEK[language];
  await tabTo(page, new RegExp(`^${t.prev}$`));
  for (let i = 0; i < 3; i++) {
    await page.press('Enter');
    assert.equal(await page.evaluate(focusedName, undefined), t.prev, `press ${i + 1} keeps the focus`);
  }
  await settle(600);
  assert.equal(await page.evaluate(focusedName, undefined), t.prev, 'the focus stays once the week is loaded');
  await tabTo(page, new RegExp(`^${t.next}$`), 3);
  for (let i = 0; i < 3; i++) {
    assert.equal(await page.evaluate(weekButtonDisabled, t.next), false, `${i} weeks forward: not yet the current week`);
    await page.press('Enter');
    await settle(400);
  }
  await comesTo(() => page.evaluate(weekButtonDisabled, t.next), true, 'three weeks forward: the current week again');
  await focusComesTo(page, focused, t.prev, 'the focus moved to the enabled button beside');
}

const focused = (page: KeyPage) => page.evaluate(focusedName, undefined);
const control = (page: KeyPage) => page.evaluate(focusedControl, undefined);

/**
 * Asserts that what `read` gives comes to `expected`. A render, an answer of the program or a write
 * may change it a while after the key, later on a busy machine: it is read again until it is there,
 * for as long as the page's other waits allow.
 */
async function comesTo<T>(read: () => Promise<T>, expected: T, message?: string): Promise<void> {
  let now = await read();
  for (let waited = 0; now !== expected && waited < WAIT.timeout; waited += 50) {
    await settle(50);
    now = await read();
  }
  assert.equal(now, expected, message);
}

/** Asserts that the focus comes to `expected`, as `read` names it (see `comesTo`). */
function focusComesTo(page: KeyPage, read: (page: KeyPage) => Promise<string>, expected: string, message?: string): Promise<void> {
  return comesTo(() => read(page), expected, message);
}

/** Presses a key and gives the page the time to answer (a write, a render, a focus moved after it). */
async function act(page: KeyPage, keys: string, ms = 200): Promise<void> {
  await page.press(keys);
  await settle(ms);
}

/** Asserts that nothing cuts or fades the focused control's ring: no clipping box, no fading edge over it. */
async function ringInView(page: KeyPage, what: string): Promise<void> {
  await settle(100);
  const reading = await page.evaluate(readFocusRing, [['dark', 'pendro']] as const);
  assert.deepEqual(reading?.cut ?? [], [], `${what}: its ring is whole and clear of the fading edges`);
}

/** Whether the focused control draws its ring (one theme is enough: only its presence counts). */
const ringShows = async (page: KeyPage) => (await page.evaluate(readFocusRing, [['dark', 'pendro']] as const))?.missing === false;

/** Types text one key at a time, as a user does. */
async function type(page: KeyPage, text: string): Promise<void> {
  for (const key of text) await page.press(key);
}

/** The running popover (in English): Pause and Resume take each other's place under the focus, so Enter toggles. */
export async function pauseResumeByKeyboard(page: KeyPage): Promise<void> {
  page = guarded(page);
  await tabTo(page, /^Pause$/);
  await act(page, 'Enter');
  await focusComesTo(page, focused, 'Resume', 'after Pause the focus is on Resume');
  await act(page, 'Enter');
  await focusComesTo(page, focused, 'Pause', 'after Resume the focus is on Pause');
  await act(page, 'Enter');
  await focusComesTo(page, focused, 'Resume', 'Enter right after Resume pauses again');
}

/** The idle popover (in English): a recent parent picked, Ctrl+Enter starts the lot and the focus is on Stop. */
export async function startByShortcut(page: KeyPage): Promise<void> {
  page = guarded(page);
  await tabTo(page, /^4821907733/);
  await act(page, 'Enter');
  await act(page, 'Control+Enter', 500);
  assert.match(await focused(page), /^Stop\b/, 'the running view opens with the focus on its first action');
}

/** Presses Enter on the focused stepper button until it gives way; how many presses it took. */
async function stepToLimit(page: KeyPage, from: string, limit: number): Promise<number> {
  for (let i = 1; i <= limit; i++) {
    await act(page, 'Enter', 150);
    if ((await control(page)) !== from) return i;
  }
  throw new Error(`${from} still holds the focus after ${limit} presses`);
}

/**
 * The General tab (in English): a stepper button that reaches its end and is disabled hands the
 * focus to the other button of the stepper, which steps back at once.
 */
export async function steppersByKeyboard(page: KeyPage): Promise<void> {
  page = guarded(page);
  const read = focusedControl;
  await tabTo(page, /Light rounding › Increase$/, 60, read);
  await stepToLimit(page, 'tab: Light rounding › Increase', 6);
  await focusComesTo(page, control, 'tab: Light rounding › Decrease', 'at 15 min the focus goes to “−”');
  await stepToLimit(page, 'tab: Light rounding › Decrease', 6);
  await focusComesTo(page, control, 'tab: Light rounding › Increase', 'at none the focus goes to “+”');

  for (let i = 0; i < 40 && (await control(page)) !== 'tab: Daily goal › Decrease'; i++) await page.press('Shift+Tab');
  await focusComesTo(page, control, 'tab: Daily goal › Decrease');
  await stepToLimit(page, 'tab: Daily goal › Decrease', 40);
  await focusComesTo(page, control, 'tab: Daily goal › Increase', 'at the lowest goal the focus goes to “+”');
  await act(page, 'Enter');
  await focusComesTo(page, control, 'tab: Daily goal › Increase', 'and “+” steps up at once');
}

/** The Day tab's own controls, told apart from the running-lot band's of the same name. Runs in the page. */
function dayControl(): string {
  const el = document.activeElement as HTMLElement | null;
  if (!el || el === document.body) return '';
  const own = (el.getAttribute('aria-label') ?? el.textContent ?? '').trim().replace(/\s+/g, ' ');
  return el.closest('app-day-tab') ? `day: ${own}` : own;
}

/** Where the focus is, as the Day tab's controls are named. */
const dayFocus = (page: KeyPage) => page.evaluate(dayControl, undefined);

/** Whether the focus is inside the closing question. Runs in the page. */
function inCloseQuestion(): boolean {
  return !!document.activeElement?.closest('app-day-summary [role="alertdialog"]');
}

/**
 * The Day tab (in English, today open): "Close the day" brings the closing pane with the focus on
 * its first control; the pane's "Close the day" opens its question on Cancel, Tab stays inside it,
 * Escape and Cancel give the focus back, "Close" leaves it on the next step; "Day" goes back to the
 * list with the focus on the link again.
 */
export async function closingByKeyboard(page: KeyPage): Promise<void> {
  page = guarded(page);
  await tabTo(page, /^day: Close the day$/, 80, dayControl);
  await act(page, 'Enter', 500);
  await focusComesTo(page, dayFocus, 'day: Back to the day list', 'the pane opens on its first control');
  await act(page, 'Enter', 500);
  await focusComesTo(page, dayFocus, 'day: Close the day', 'back on the list, the focus is on the link again');

  await act(page, 'Enter', 500);
  await tabTo(page, /^day: Close the day$/, 40, dayControl);
  await act(page, 'Enter');
  await focusComesTo(page, dayFocus, 'day: Cancel', 'the question opens on its safe choice');
  for (let i = 0; i < 4; i++) {
    await page.press('Tab');
    assert.equal(await page.evaluate(inCloseQuestion, undefined), true, `Tab ${i + 1} stays inside the question`);
  }
  await page.press('Shift+Tab');
  assert.equal(await page.evaluate(inCloseQuestion, undefined), true, 'Shift+Tab stays inside the question');
  await act(page, 'Escape');
  await focusComesTo(page, dayFocus, 'day: Close the day', 'Escape gives the focus back to “Close the day”');

  await act(page, 'Enter');
  await act(page, 'Enter');
  await focusComesTo(page, dayFocus, 'day: Close the day', 'Cancel gives the focus back to “Close the day”');

  await act(page, 'Enter');
  for (let i = 0; i < 4 && (await dayFocus(page)) !== 'day: Close'; i++) await page.press('Tab');
  await act(page, 'Enter', 600);
  await focusComesTo(page, dayFocus, 'day: Entered', 'once the day is closed the focus is on the next step');
}

/**
 * The Day tab (in English): an entry deleted to have a change to undo; "Add a break" opens its
 * form with the caret in the start field, Escape and Cancel give the focus back to "Add a break";
 * Undo, whose button goes once the only change is undone, leaves the focus on "Mark leave" beside it.
 */
export async function dayFormsByKeyboard(page: KeyPage): Promise<void> {
  page = guarded(page);
  // One change to undo: an entry deleted.
  await tabTo(page, /^day: Delete /, 60, dayControl);
  await act(page, 'Enter');
  await page.press('Shift+Tab');
  await act(page, 'Enter', 500);

  await tabTo(page, /^day: Add a break$/, 40, dayControl);
  await act(page, 'Enter');
  await focusComesTo(page, focused, 'Start', 'the break form takes the caret');
  await act(page, 'Escape');
  await focusComesTo(page, dayFocus, 'day: Add a break', 'Escape gives the focus back to “Add a break”');
  await act(page, 'Enter');
  await tabTo(page, /^day: Cancel$/, 6, dayControl);
  await act(page, 'Enter');
  await focusComesTo(page, dayFocus, 'day: Add a break', 'Cancel gives the focus back to “Add a break”');

  await tabTo(page, /^day: Undo$/, 6, dayControl);
  await act(page, 'Enter', 600);
  await focusComesTo(page, dayFocus, 'day: Mark leave', 'with its button gone, Undo leaves the focus beside it');

  // A forgotten entry added a few minutes after midnight (the entries of the day come later, the
  // run being at noon): the list grows above the button, and the focus comes back to it clear of
  // the fading edge.
  await page.press('Shift+Tab');
  await focusComesTo(page, dayFocus, 'day: Add a forgotten entry');
  await act(page, 'Enter');
  await type(page, 'Relecture');
  await tabTo(page, /^Start$/, 20);
  await type(page, '00:05');
  await page.press('Tab');
  await type(page, '00:15');
  await act(page, 'Enter', 600);
  await focusComesTo(page, dayFocus, 'day: Add a forgotten entry', 'the focus comes back to the button once the entry is added');
  await ringInView(page, '“Add a forgotten entry” after adding one');
}

/** The Projects tab (in English): Escape and Save in a project's form give the focus back to its Edit button. */
export async function projectEditByKeyboard(page: KeyPage): Promise<void> {
  page = guarded(page);
  /** The project card the focus is in, and the control. Runs in the page. */
  const where = () => {
    const el = document.activeElement as HTMLElement | null;
    const card = el?.closest('section.card')?.getAttribute('aria-label') ?? '';
    const own = (el?.getAttribute('aria-label') ?? el?.textContent ?? '').trim().replace(/\s+/g, ' ');
    return `${card} › ${own}`;
  };
  const edit = await tabTo(page, / › Edit$/, 40, where);
  await act(page, 'Enter');
  await focusComesTo(page, focused, 'Project name', 'the form opens with the caret in the name');
  await act(page, 'Escape');
  assert.equal(await page.evaluate(where, undefined), edit, 'Escape gives the focus back to the project’s Edit');
  await act(page, 'Enter');
  await tabTo(page, / › Save$/, 30, where);
  await act(page, 'Enter', 600);
  assert.equal(await page.evaluate(where, undefined), edit, 'Save gives the focus back to the project’s Edit');
}

/** The project card or row the focus is in, and the control. Runs in the page. */
function projectFocus(): string {
  const el = document.activeElement as HTMLElement | null;
  const project = el?.closest('[data-project]');
  const name = project?.getAttribute('aria-label') ?? project?.querySelector('.grow')?.textContent?.trim() ?? '';
  const own = (el?.getAttribute('aria-label') ?? el?.textContent ?? '').trim().replace(/\s+/g, ' ');
  return `${name} › ${own}`;
}

/**
 * The Projects tab (in English): "Use" and "Archive" take their button away with them; the focus
 * stays with the project, on what it has left.
 */
export async function projectActionsByKeyboard(page: KeyPage): Promise<void> {
  page = guarded(page);
  await tabTo(page, /^Boutique en ligne › Use$/, 40, projectFocus);
  await act(page, 'Enter', 400);
  await focusComesTo(page, (p) => p.evaluate(projectFocus, undefined), 'Boutique en ligne › Make default', '“Use” leaves the focus on the project’s next action');
  await tabTo(page, /^Application mobile › Archive$/, 10, projectFocus);
  await act(page, 'Enter', 400);
  await focusComesTo(page, (p) => p.evaluate(projectFocus, undefined), 'Application mobile › Restore', '“Archive” leaves the focus on the project’s “Restore”');
}

/** The first screen (in English): "Allow" done, its button goes and the next step's button has the focus. */
export async function permissionStepByKeyboard(page: KeyPage): Promise<void> {
  page = guarded(page);
  await tabTo(page, /^Allow$/, 10);
  await act(page, 'Enter', 400);
  await focusComesTo(page, focused, 'Set', 'the next step’s button has the focus');
  assert.equal(await ringShows(page), true, 'its ring drawn');
}

/**
 * The focused day of the Stats tab's grid, as "day <n>", n counting the days shown from 0 (they
 * follow each other, a week a row), else the control's name. Runs in the page.
 */
function gridFocus(): string {
  const el = document.activeElement as HTMLElement | null;
  const days = [...document.querySelectorAll('.heat button')];
  const at = el ? days.indexOf(el) : -1;
  return at >= 0 ? `day ${at}` : (el?.getAttribute('aria-label') ?? el?.textContent ?? '').trim().replace(/\s+/g, ' ');
}

/**
 * The Stats tab (in English): the grid of the days is one stop of the Tab key, from which the
 * next Tab goes on to the export; the arrows move from day to day and week to week within it, each
 * day with its ring; back into the grid, the focus comes to the day it left.
 */
export async function statsGridByKeyboard(page: KeyPage): Promise<void> {
  page = guarded(page);
  const read = (p: KeyPage) => p.evaluate(gridFocus, undefined);
  assert.equal(await tabTo(page, /^day /, 60, gridFocus), 'day 0', 'the grid is entered on its first day');
  await page.press('Tab');
  assert.equal(await read(page), 'CSV', 'Tab goes from the grid on to the export');
  await page.press('Shift+Tab');
  assert.equal(await read(page), 'day 0');
  for (let i = 0; i < 8; i++) await page.press('ArrowRight');
  assert.equal(await read(page), 'day 8', 'ArrowRight goes a day on');
  await page.press('ArrowUp');
  assert.equal(await read(page), 'day 1', 'ArrowUp goes a week back');
  assert.equal(await ringShows(page), true, 'the day moved to draws its ring');
  await page.press('Shift+Tab');
  await page.press('Tab');
  assert.equal(await read(page), 'day 1', 'back into the grid on the day left');
}

/**
 * Where the focus is: on which screen, in the running-lot band or on a sidebar tab, and the
 * control's name; "page" when nothing but the page holds it. Runs in the page.
 */
function screenFocus(): string {
  const el = document.activeElement as HTMLElement | null;
  if (!el || el === document.body || el === document.documentElement) return 'page';
  const screen = el.closest('app-settings') ? 'settings' : el.closest('app-popover') ? 'popover' : el.tagName.toLowerCase();
  const where = el.closest('app-chrono-band') ? 'band ' : el.getAttribute('role') === 'tab' ? 'tab ' : '';
  const own = (el.getAttribute('aria-label') ?? el.textContent ?? '').trim().replace(/\s+/g, ' ');
  return `${screen}: ${where}${own}`;
}

const screenFocused = (page: KeyPage) => page.evaluate(screenFocus, undefined);

/** The window's phase once it rests: "expanded" on the settings screen, "compact" on the popover. Runs in the page. */
function restingPhase(): string | null {
  const phase = document.querySelector('[data-phase]')?.getAttribute('data-phase') ?? null;
  return phase === 'expanded' || phase === 'compact' ? phase : null;
}

/** Waits for the window to rest on the screen of that phase; `what` names the move in the failure. */
async function restOn(page: KeyPage, phase: 'expanded' | 'compact', what: string): Promise<void> {
  for (let waited = 0; (await page.evaluate(restingPhase, undefined)) !== phase; waited += 50) {
    if (waited > WAIT.timeout) throw new Error(`${what}: the window did not come to ${phase}`);
    await settle(50);
  }
  await settle(150);
}

/** Presses keys that move the window to the other screen and waits for it to rest there. */
async function toScreen(page: KeyPage, keys: string, phase: 'expanded' | 'compact'): Promise<void> {
  await page.press(keys);
  await restOn(page, phase, keys);
}

/** Shift+Tab until the focus is on the control so named, as `screenFocus` names it. */
async function backTo(page: KeyPage, name: string, limit = 20): Promise<void> {
  for (let i = 0; i < limit && (await screenFocused(page)) !== name; i++) await page.press('Shift+Tab');
  await focusComesTo(page, screenFocused, name);
}

/**
 * The running popover (in English): the Day and Settings buttons, and Ctrl+comma, open the
 * settings with the focus on the chosen tab; Escape and "‹ Timer" come back to the button that
 * opened them (the menu's button for its "Settings…"), or to the popover's first control after
 * the shortcut; the quit question asked from the menu gives the focus back to the menu's button.
 */
export async function settingsAndBackByKeyboard(page: KeyPage): Promise<void> {
  page = guarded(page);
  await tabTo(page, /^Day$/);
  await toScreen(page, 'Enter', 'expanded');
  await focusComesTo(page, screenFocused, 'settings: tab Day', 'the Day button opens the settings on the Day tab, focused');
  await toScreen(page, 'Escape', 'compact');
  await focusComesTo(page, screenFocused, 'popover: Day', 'Escape comes back to the Day button');

  await page.press('Tab');
  await focusComesTo(page, screenFocused, 'popover: Settings');
  await toScreen(page, 'Enter', 'expanded');
  await focusComesTo(page, screenFocused, 'settings: tab General', 'the Settings button opens the General tab, focused');
  await backTo(page, 'settings: Back to the timer');
  await toScreen(page, 'Enter', 'compact');
  await focusComesTo(page, screenFocused, 'popover: Settings', '“‹ Timer” comes back to the Settings button');

  await toScreen(page, 'Control+,', 'expanded');
  await focusComesTo(page, screenFocused, 'settings: tab General', 'Ctrl+comma opens the General tab, focused');
  await toScreen(page, 'Escape', 'compact');
  await focusComesTo(page, screenFocused, 'popover: Day', 'opened by the shortcut, the settings give the focus to the popover’s first control');

  await tabTo(page, /^More actions$/);
  await act(page, 'Enter');
  await tabTo(page, /^Settings…$/, 6);
  await toScreen(page, 'Enter', 'expanded');
  await focusComesTo(page, screenFocused, 'settings: tab General');
  await toScreen(page, 'Escape', 'compact');
  await focusComesTo(page, screenFocused, 'popover: More actions', 'from the menu’s “Settings…”, back on the menu’s button');

  await act(page, 'Enter');
  await act(page, 'ArrowUp');
  await focusComesTo(page, screenFocused, 'popover: Quit Pendro');
  await act(page, 'Enter', 300);
  await focusComesTo(page, screenFocused, 'popover: Cancel', 'the quit question opens on Cancel');
  await act(page, 'Escape', 300);
  await focusComesTo(page, screenFocused, 'popover: More actions', 'Escape on the quit question gives the focus back to the menu’s button');
}

/** Clicks with the pointer and waits for the window to rest on the screen the click opens. */
async function clickToScreen(page: KeyPage, selector: string, phase: 'expanded' | 'compact'): Promise<void> {
  await page.pointer(selector);
  await restOn(page, phase, selector);
}

/**
 * The running popover (in English), with the pointer then the keyboard: the settings opened and
 * closed by clicks leave the focus where it belongs without a ring (a click shows none); then
 * Ctrl+comma, Down and Escape each move the focus by script from a control that showed no ring,
 * and each place they take shows its ring.
 */
export async function ringsAfterClicksAndKeys(page: KeyPage): Promise<void> {
  page = guarded(page);
  await clickToScreen(page, 'p-button.settings button', 'expanded');
  assert.deepEqual([await screenFocused(page), await ringShows(page)], ['settings: tab General', false], 'a click opens the General tab, focused without a ring');
  await clickToScreen(page, 'app-settings .back', 'compact');
  assert.deepEqual([await screenFocused(page), await ringShows(page)], ['popover: Settings', false], 'a click on “‹ Timer” comes back to the Settings button without a ring');

  await toScreen(page, 'Control+,', 'expanded');
  assert.deepEqual([await screenFocused(page), await ringShows(page)], ['settings: tab General', true], 'Ctrl+comma puts the focus, ring drawn, on the General tab');
  await act(page, 'ArrowDown');
  assert.deepEqual([await screenFocused(page), await ringShows(page)], ['settings: tab Appearance', true], 'Down moves the focus, ring drawn, to the next tab');
  await toScreen(page, 'Escape', 'compact');
  assert.deepEqual([await screenFocused(page), await ringShows(page)], ['popover: Day', true], 'Escape comes back to the popover with the ring drawn');
}

/** The project picker (in English): its "Manage projects…" row opens the Projects tab, and Escape comes back to the picker's button. */
export async function manageProjectsAndBack(page: KeyPage): Promise<void> {
  page = guarded(page);
  await tabTo(page, /^Choose the project/);
  const trigger = await screenFocused(page);
  await act(page, 'Enter');
  await act(page, 'End');
  assert.match(await screenFocused(page), /^popover: Manage projects…/);
  await toScreen(page, 'Enter', 'expanded');
  await focusComesTo(page, screenFocused, 'settings: tab Projects', 'the Projects tab shows, focused');
  await toScreen(page, 'Escape', 'compact');
  await focusComesTo(page, screenFocused, trigger, 'back on the picker’s button: its row is gone with the list');
}

/** Whether the running lot is paused, as the band shows it. Runs in the page. */
const bandPaused = () => !!document.querySelector('app-chrono-band .clock.paused');

/**
 * The settings over a running lot (in English): the band's Pause and Resume keep the focus on the
 * toggled control, so Enter toggles again; its Stop hands the focus to the selected tab.
 */
export async function bandByKeyboard(page: KeyPage): Promise<void> {
  page = guarded(page);
  await tabTo(page, /^settings: band Pause$/, 40, screenFocus);
  await act(page, 'Enter', 400);
  assert.deepEqual([await screenFocused(page), await page.evaluate(bandPaused, undefined)], ['settings: band Resume', true], 'Pause leaves the focus on Resume');
  await act(page, 'Enter', 400);
  assert.deepEqual([await screenFocused(page), await page.evaluate(bandPaused, undefined)], ['settings: band Pause', false], 'Enter again resumes');
  await act(page, 'Space', 400);
  assert.deepEqual([await screenFocused(page), await page.evaluate(bandPaused, undefined)], ['settings: band Resume', true], 'Space pauses again');
  await backTo(page, 'settings: band Stop', 4);
  await act(page, 'Enter', 600);
  assert.equal(await page.evaluate(() => document.querySelector('app-chrono-band .clock') === null, undefined), true, 'the lot is stopped');
  await focusComesTo(page, screenFocused, 'settings: tab Day', 'the band gone, the focus is on the selected tab');
}

/**
 * A ringing countdown (in English): "+ 15 min" and "Keep going without an end" go with the ring,
 * and the control that takes their place holds the focus, in the popover and in the settings' band.
 */
function ringGoneByKeyboard(control: RegExp, what: string): (page: KeyPage) => Promise<void> {
  return async (page) => {
    page = guarded(page);
    await tabTo(page, control);
    await act(page, 'Enter', 500);
    await focusComesTo(page, focused, 'Pause', `after “${what}” the focus is on Pause, in its place`);
  };
}

export async function bandRingingByKeyboard(page: KeyPage): Promise<void> {
  page = guarded(page);
  await toScreen(page, 'Control+,', 'expanded');
  await tabTo(page, /^settings: band \+ 15 min$/, 40, screenFocus);
  await act(page, 'Enter', 500);
  await focusComesTo(page, screenFocused, 'settings: band Stop', 'after “+ 15 min” the focus is on Stop, now first in its place');
}

/** Makes the next mouse press take no focus and leave the page holding it. Runs in the page. */
function nextPressTakesNoFocus(): void {
  const press = (e: MouseEvent) => {
    e.preventDefault();
    (document.activeElement as HTMLElement | null)?.blur();
  };
  addEventListener('mousedown', press, { capture: true, once: true });
}

/**
 * A pointer click on a button that does not take the focus, as WebKit on macOS has it and as the
 * program's window was seen to do (the test browsers focus a clicked button): the press leaves the
 * focus on the page, so what opens from it must find its opener by what was pressed.
 */
async function clickTakingNoFocus(page: KeyPage, selector: string): Promise<void> {
  await page.evaluate(nextPressTakesNoFocus, undefined);
  await page.pointer(selector);
}

/**
 * The Day tab (in English), with the pointer: the forgotten-entry dialog and the closing pane's
 * question, opened by a click that leaves the focus on the page, give the focus back to the
 * button clicked when Escape closes them.
 */
export async function questionsByPointer(page: KeyPage): Promise<void> {
  page = guarded(page);
  await clickTakingNoFocus(page, 'app-day-tab .buttons > p-button button');
  await settle(300);
  assert.equal((await page.evaluate(focusPlace, undefined)).inDialog, true, 'the dialog takes the focus');
  await act(page, 'Escape', 300);
  await focusComesTo(page, dayFocus, 'day: Add a forgotten entry', 'Escape gives the focus back to the button clicked');

  await clickTakingNoFocus(page, 'app-day-tab .footer button');
  await settle(500);
  await clickTakingNoFocus(page, 'app-day-summary .actions p-button:last-child button');
  await settle(300);
  await focusComesTo(page, dayFocus, 'day: Cancel', 'the question opens on its safe choice');
  await act(page, 'Escape');
  await focusComesTo(page, dayFocus, 'day: Close the day', 'Escape gives the focus back to the button clicked');
  await page.pointer('app-day-summary .actions p-button:last-child button');
  await settle(300);
  await act(page, 'Escape');
  await focusComesTo(page, dayFocus, 'day: Close the day', 'the same after a click the engine lets take the focus');
}

/**
 * The Parent tasks tab (in English), with the pointer: each of its forms, opened by a click that
 * leaves the focus on the page, takes the caret in its first field, so that typing fills it at
 * once; Escape gives the focus back to what opened it.
 */
export async function taskFormsByPointer(page: KeyPage): Promise<void> {
  page = guarded(page);
  const forms = [
    { opener: 'app-tasks-tab button[data-opens="add-parent"]', field: 'ID', back: '+ Add a parent task' },
    { opener: 'app-tasks-tab button[data-opens^="parent-"]', field: 'Label', back: null },
    { opener: 'app-tasks-tab p-button[data-opens^="subtask-"] button', field: 'Name', back: 'Rename' },
    { opener: 'app-tasks-tab button[data-opens="add-base"]', field: 'New base subtask', back: '+ Add a base subtask' },
  ];
  for (const { opener, field, back } of forms) {
    await clickTakingNoFocus(page, opener);
    await settle(300);
    await focusComesTo(page, focused, field, `${opener}: the form opens with the caret in “${field}”`);
    const name = await page.evaluate((selector: string) => (document.querySelector(selector)?.textContent ?? '').trim().replace(/\s+/g, ' '), opener);
    await act(page, 'Escape', 300);
    await focusComesTo(page, focused, back ?? name, `${opener}: Escape gives the focus back to what opened the form`);
  }
}

/** How far each box that scrolls is scrolled. */
const places = (page: KeyPage) => page.evaluate(scrollPlaces, undefined);

/** Turns the wheel by `dy`: what it scrolled stays where the user put it through two ticks of the clock and a window 10 px shorter. */
async function wheelHolds(page: KeyPage, dy: number, what: string): Promise<void> {
  assert.deepEqual(await wheelPulledBack(page, dy, 2200, 10), [], what);
}

/**
 * The General tab (in English) at its smallest: a stepper low in the pane reached with Tab, then
 * the wheel back to the pane's top: the user's scroll wins over the focus the key gave.
 */
export async function wheelAfterTabInSettings(page: KeyPage): Promise<void> {
  page = guarded(page);
  await tabTo(page, /^tab: Reminder if unanswered › (Increase|Decrease)$/, 80, focusedControl);
  assert.ok(Object.values(await places(page)).some((top) => top > 20), 'the stepper lies low in the pane');
  await wheelHolds(page, -3000, 'the pane wheeled back to its top');
}

/**
 * The running popover (in English): "Switch lot" pressed with Enter, the caret in the form's first
 * field, then the wheel down the form: the user's scroll wins over the caret the key put there.
 */
export async function wheelInSwitchForm(page: KeyPage): Promise<void> {
  page = guarded(page);
  await tabTo(page, /^Switch lot$/);
  await act(page, 'Enter', 400);
  await focusComesTo(page, focused, 'Name', 'the caret is in the form’s first field');
  await wheelHolds(page, 400, 'the switch form wheeled down');
}

/** Whether the focus is on a control the keys can use: not the page, nothing inert. Runs in the page. */
function focusLive(): boolean {
  const el = document.activeElement;
  return el !== null && el !== document.body && !el.closest('[inert]');
}

/**
 * A window (in English) on a database another process holds: the control `from` names, pressed
 * with Enter, is refused and greys what holds it; the focus leaves it for a live control, from
 * where Tab reaches Retry and each of `reaches`.
 */
function tabAfterRefusal(from: RegExp, reaches: string[], read: () => string = focusedName): (page: KeyPage) => Promise<void> {
  return async (page) => {
    page = guarded(page);
    await tabTo(page, from, 80, read);
    await act(page, 'Enter', 400);
    await comesTo(() => page.evaluate(() => document.querySelector('[role="alert"]') !== null, undefined), true, 'the refusal shows its banner');
    await comesTo(() => page.evaluate(focusLive, undefined), true, 'the focus leaves the greyed view');
    const reached = new Set<string>();
    for (let i = 0; i < 8; i++) {
      assert.ok(await page.evaluate(() => !document.activeElement?.closest('[inert]'), undefined), `Tab ${i}: the focus is on nothing greyed`);
      reached.add(await focused(page));
      await page.press('Tab');
    }
    const missed = ['Retry', ...reaches].filter((name) => !reached.has(name));
    assert.deepEqual(missed, [], `Tab reaches Retry and ${reaches.join(', ')} (reached: ${[...reached].join(', ')})`);
  };
}

/** One walk: a scenario in English, in the popover or the settings window, walked once a selector shows. */
export interface KeyboardRun {
  scenario: string;
  window: 'popover' | 'settings';
  ready: string;
  walk: (page: KeyPage) => Promise<void>;
}

/** Walks one run in Chromium: its scenario opened in English in its window, walked once `ready` shows. */
export async function walkInChromium(browser: Browser, run: KeyboardRun): Promise<void> {
  const page = run.window === 'popover' ? await browser.open(run.scenario, 'en') : await openSmallSettings(browser, run.scenario, 'en');
  await page.locator(run.ready).first().waitFor(WAIT);
  await page.waitForTimeout(300);
  await run.walk(playwrightKeys(page));
  await page.close();
}

/** The walks after which the focus must still stand on a control, the same in both engines. */
export const FOCUS_WALKS: readonly { title: string; runs: KeyboardRun[] }[] = [
  {
    title: 'popover: Pause and Resume take each other’s place under the focus; Ctrl+Enter leaves the focus on Stop',
    runs: [
      { scenario: 'running', window: 'popover', ready: 'app-running-view .actions button', walk: pauseResumeByKeyboard },
      { scenario: 'idle', window: 'popover', ready: 'app-start-view p-recent-pill button', walk: startByShortcut },
    ],
  },
  {
    title: 'general tab: a stepper at its end hands the focus to its other button',
    runs: [{ scenario: 'settings-ai-on', window: 'settings', ready: 'app-general-tab p-stepper', walk: steppersByKeyboard }],
  },
  {
    title: 'the wheel after a key: the user’s scroll stays through the ticks and a new window size, in the switch form and the settings pane',
    runs: [
      { scenario: 'running', window: 'popover', ready: 'app-running-view .actions button', walk: wheelInSwitchForm },
      { scenario: 'settings-ai-on', window: 'settings', ready: 'app-general-tab p-stepper', walk: wheelAfterTabInSettings },
    ],
  },
  {
    title: 'day tab: the closing pane and its question hold the focus, the break form, Undo and a forgotten entry leave it on a control',
    runs: [
      { scenario: 'day', window: 'settings', ready: 'app-day-tab .groups [data-key]', walk: closingByKeyboard },
      { scenario: 'day', window: 'settings', ready: 'app-day-tab .groups [data-key]', walk: dayFormsByKeyboard },
    ],
  },
  {
    title: 'popover and settings: the focus follows the screen, on the chosen tab and back on the control that opened it, its ring drawn after a key and not after a click',
    runs: [
      { scenario: 'running', window: 'popover', ready: 'app-running-view .actions button', walk: settingsAndBackByKeyboard },
      { scenario: 'running', window: 'popover', ready: 'app-running-view .actions button', walk: ringsAfterClicksAndKeys },
      { scenario: 'projects-picker', window: 'popover', ready: 'app-project-picker .trigger', walk: manageProjectsAndBack },
    ],
  },
  {
    title: 'running-lot band: Pause and Resume keep the focus, Stop hands it to the selected tab',
    runs: [{ scenario: 'day', window: 'settings', ready: 'app-chrono-band p-button', walk: bandByKeyboard }],
  },
  {
    title: 'a ringing countdown: the control that takes the place of “+ 15 min” holds the focus',
    runs: [
      { scenario: 'timer-ringing', window: 'popover', ready: 'app-running-view .actions button', walk: ringGoneByKeyboard(/^Extend by 15 minutes$/, '+ 15 min') },
      { scenario: 'timer-ringing', window: 'popover', ready: 'app-running-view .actions button', walk: ringGoneByKeyboard(/^Keep going without an end$/, 'Keep going without an end') },
      { scenario: 'timer-ringing', window: 'popover', ready: 'app-running-view .actions button', walk: bandRingingByKeyboard },
    ],
  },
  {
    title: 'day tab: a dialog or a question opened with the pointer gives the focus back to its button on Escape',
    runs: [{ scenario: 'day', window: 'settings', ready: 'app-day-tab .groups [data-key]', walk: questionsByPointer }],
  },
  {
    title: 'parent tasks tab: a form opened with the pointer takes the caret in its first field and gives the focus back on Escape',
    runs: [{ scenario: 'tasks', window: 'settings', ready: 'app-tasks-tab button[data-opens="add-parent"]', walk: taskFormsByPointer }],
  },
  {
    title: 'projects tab: Escape and Save in a project’s form give the focus back to its Edit button; “Use” and “Archive” leave it with the project',
    runs: [
      { scenario: 'projects', window: 'settings', ready: 'app-projects-tab section.card', walk: projectEditByKeyboard },
      { scenario: 'projects', window: 'settings', ready: 'app-projects-tab section.card', walk: projectActionsByKeyboard },
    ],
  },
  {
    title: 'first screen: a permission step done hands the focus to the next step’s button',
    runs: [{ scenario: 'permissions', window: 'popover', ready: 'app-permissions-view p-button button', walk: permissionStepByKeyboard }],
  },
  {
    title: 'stats tab: the grid of the days is one Tab stop, the arrows move within it',
    runs: [{ scenario: 'stats', window: 'settings', ready: 'app-stats-tab .heat .cell', walk: statsGridByKeyboard }],
  },
];

/**
 * A key refused by a busy database (the scenarios where another process holds it): Pause in the
 * popover, a stepper in the settings.
 */
export const REFUSED_KEYS: KeyboardRun[] = [
  { scenario: 'error-locked', window: 'popover', ready: 'app-running-view .actions button', walk: tabAfterRefusal(/^Pause$/, ['Day', 'Settings', 'More actions']) },
  {
    scenario: 'settings-locked',
    window: 'settings',
    ready: 'app-general-tab p-stepper',
    walk: tabAfterRefusal(/^tab: Daily goal › (Increase|Decrease)$/, ['General'], focusedControl),
  },
];
