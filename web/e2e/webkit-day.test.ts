// The Day tab and the lines settings controls add, in WebKitGTK, the engine the program draws
// with: the day reached from another tab, the closing pane's check and its figures during a
// planned break, an entry shorter than a minute, a break inside a resumed lot's bar, a double click
// on "Add a forgotten entry" and on the entry dialog's Add, a line brought into view, a link's refusal.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { suiteDate } from './support/clock';
import {
  assertBreaksStandOut, breakContrasts, breakFormTimes, BREAKS_SCENARIO, editableBreaks, INNER_BREAK, innerBreakOf, settledBreaks,
} from './support/day-breaks';
import {
  ADD_PRESSED_TWICE, comesUnder, DISABLED_ADD, disabledAddOutcome, entriesAdded, entryDialogOutcome, fillEntryDialog, FORGOTTEN_ENTRY,
  forgottenEntryPoint, middleOf,
} from './support/double-click';
import { emitInPage } from './support/fake-shell';
import { pageClock } from './support/midday';
import { lineInView, LINK_REFUSED, LINK_REFUSING_SHELL, scrollPanelToBottom } from './support/settings-lines';
import { useWebKit, waitForDemoDay, WebKitPage } from './support/webkit';

// The double click on "Add a forgotten entry" comes in two sends, its second click once the page
// shows the dialog: on a busy machine that is a second or more after the first, which GTK's default
// of 400 ms counts as a click of its own, on the backdrop, that rightly closes the dialog. A desktop
// set to count slow double clicks keeps it the double click it stands for.
const webkit = useWebKit({ doubleClickMs: 5_000 });

const SETTINGS = { width: 760, height: 640 };

const settle = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/** Polls a check in the page until it holds, or fails with what it last gave. */
async function until<T, A>(page: WebKitPage, check: (arg: A) => T, arg: A, holds: (value: T) => boolean, what: string): Promise<T> {
  let value = await page.evaluate(check, arg);
  for (let i = 0; i < 50 && !holds(value); i++) {
    await settle(100);
    value = await page.evaluate(check, arg);
  }
  assert.ok(holds(value), `${what}: ${JSON.stringify(value)}`);
  return value;
}

/** Runs in the page: the text of the first element matching the selector, or null. */
function textOf(selector: string): string | null {
  return document.querySelector(selector)?.textContent?.trim() ?? null;
}

/** Runs in the page: clicks the first element matching the selector; false when there is none. */
function clickOn(selector: string): boolean {
  const target = document.querySelector<HTMLElement>(selector);
  target?.click();
  return target != null;
}

/** Runs in the page: types a value into a field as the user would. */
function typeInto([selector, value]: readonly [string, string]): void {
  const field = document.querySelector<HTMLInputElement>(selector)!;
  field.value = value;
  field.dispatchEvent(new Event('input', { bubbles: true }));
}

describe('day tab and settings lines in WebKitGTK', () => {
  it('whatever the hour of the run, the page reads noon of the run’s zone and the demo day has its entries', async () => {
    const page = await webkit.open('day', 'en', SETTINGS);
    await page.waitFor('.groups [data-key^="entry-"]');
    const clock = await page.evaluate(pageClock);
    assert.deepEqual({ hour: clock.hour, zone: clock.zone }, { hour: suiteDate().getHours(), zone: process.env['TZ'] });
    assert.ok(clock.hour >= 12 && clock.hour <= 13, `the run is at noon, not at ${clock.hour} h`);
    assert.equal(clock.lots, 2, 'the demo day lists the lot that runs and the one finished before it');
  });

  it('the Day tab reached from General shows today’s overview and its summary', async () => {
    const page = await webkit.open('settings-ai-off', 'en', SETTINGS);
    await page.waitFor('[role="tablist"]');
    await page.click('tab', 'Day');
    await page.waitFor('app-day-tab .overview');
    const text = await until(page, textOf, 'app-day-tab', (t) => t != null && t.includes('What you did'), 'the day tab');
    assert.match(text!, /of 7\u00a0h · \d+\u00a0%/);
    assert.ok(text!.includes('Copy the summary'));
  });

  it('the closing pane says the sum matches when the lines and the tracked time read the same', async () => {
    const page = await webkit.open('day', 'en', SETTINGS);
    await page.waitFor('app-day-tab footer');
    // The running lot adds seconds that no minute line shows: the sum and the lines part by a few.
    await settle(3_000);
    assert.ok(await page.evaluate(clickOn, 'app-day-tab footer button'));
    const check = await until(page, textOf, 'p.check', (t) => t != null, 'the check line');
    assert.match(check!, /^Sum matches the bounds: /);
  });

  it('during a planned break the closing pane shows and copies what closing stores, and says when the lot ends', async () => {
    const page = await webkit.open('day-break', 'en', SETTINGS);
    await page.waitFor('app-day-tab footer');
    assert.equal(await page.evaluate(textOf, '.overview .total .sr-only'), '3\u00a0h\u00a030');
    assert.ok(await page.evaluate(clickOn, 'app-day-tab footer button'));
    await until(page, textOf, 'pre.summary', (t) => t != null && t.endsWith('Total : 3 h 00'), 'the summary');
    const tracked = await page.evaluate(() => document.querySelectorAll('.tile .tile-value')[3]?.textContent?.trim());
    assert.equal(tracked, '3\u00a0h\u00a000');
    assert.ok(await page.evaluate(clickOn, 'app-day-summary .actions p-button[variant="primary"] button'));
    await until(page, textOf, '[role="alertdialog"] p', (t) => t != null && /stopped at \d\d:\d\d, when the break began\.$/.test(t), 'the confirmation');
  });

  it('an entry of 40 s opens its edit form without a refusal and takes a new note', async () => {
    const page = await webkit.open('day-short', 'en', SETTINGS);
    await page.waitFor('app-day-tab .groups [data-key^="entry-"]');
    assert.ok(await page.evaluate(clickOn, '.groups [data-key^="entry-"] .tool.edit'));
    await page.waitFor('.groups .form');
    assert.equal(await page.evaluate(() => document.body.textContent?.includes('The end must come after the start.')), false);
    await page.evaluate(typeInto, ['.groups .form input[placeholder="Included in the summary"]', 'Quick call'] as const);
    await page.click('button', 'Save');
    await until(page, textOf, '.groups [data-key^="entry-"]', (t) => t != null && t.includes('Quick call'), 'the row');
  });

  it('a break inside a paused and resumed lot is drawn over its bar, stands apart in every theme, and a click opens its form', async () => {
    const page = await webkit.open(BREAKS_SCENARIO, 'en', SETTINGS);
    await waitForDemoDay(page);
    const inner = innerBreakOf(await settledBreaks(() => page.evaluate(editableBreaks)));
    assertBreaksStandOut(await page.evaluate(breakContrasts));
    await page.shot('day-breaks');
    await page.pointerClick(inner.x, inner.y);
    const [, from, to] = INNER_BREAK.exec(inner.title)!;
    assert.deepEqual(await until(page, breakFormTimes, undefined, (v) => v != null, 'the break form'), [from, to]);
  });

  it('“Add a forgotten entry” double-clicked where the backdrop comes: the dialog stays open, the caret in its first field, nothing selected', async () => {
    const page = await webkit.open(FORGOTTEN_ENTRY.scenario, 'en', FORGOTTEN_ENTRY.size);
    await waitForDemoDay(page);
    const { x, y } = await page.evaluate(forgottenEntryPoint, FORGOTTEN_ENTRY.button);
    await settle(300);
    await page.pointerClick(x, y);
    assert.ok(await page.evaluate(comesUnder, [x, y, FORGOTTEN_ENTRY.backdrop] as const), 'the dialog’s backdrop does not come under the pointer');
    await page.pointerClickAgain();
    await settle(400);
    assert.deepEqual(await page.evaluate(entryDialogOutcome), FORGOTTEN_ENTRY.expected);
  });

  it('the entry dialog’s Add pressed twice, 30 or 80 ms apart, adds one entry and refuses nothing', async () => {
    const page = await webkit.open(ADD_PRESSED_TWICE.scenario, 'en', ADD_PRESSED_TWICE.size);
    await waitForDemoDay(page);
    for (const { gap, name, start, end } of ADD_PRESSED_TWICE.cases) {
      // Opened by a click of the pointer's, away from Add: the next presses on Add are a pair of their own.
      const opener = await page.evaluate(middleOf, ADD_PRESSED_TWICE.opener);
      await settle(300);
      await page.pointerClick(opener.x, opener.y);
      await page.waitFor(ADD_PRESSED_TWICE.dialog);
      await page.evaluate(fillEntryDialog, [name, start, end] as const);
      const { x, y } = await page.evaluate(middleOf, ADD_PRESSED_TWICE.add);
      await page.pointerClickTwice(x, y, gap);
      await until(page, (selector) => document.querySelector(selector) == null, ADD_PRESSED_TWICE.dialog, (gone) => gone, 'the dialog closed');
      // A refused second add answers after the first one's dialog closed.
      await settle(400);
    }
    assert.deepEqual(await page.evaluate(entriesAdded, ADD_PRESSED_TWICE.cases.map((c) => c.name)), ADD_PRESSED_TWICE.expected);
  });

  it('the entry dialog’s Add double-clicked while the times make no span selects nothing', async () => {
    const page = await webkit.open(DISABLED_ADD.scenario, 'en', DISABLED_ADD.size);
    await waitForDemoDay(page);
    // Opened by a click of the pointer's, away from Add: the presses on Add are a pair of their own,
    // not the last test's carried on.
    const opener = await page.evaluate(middleOf, ADD_PRESSED_TWICE.opener);
    await settle(300);
    await page.pointerClick(opener.x, opener.y);
    await page.waitFor(ADD_PRESSED_TWICE.dialog);
    await page.evaluate(fillEntryDialog, DISABLED_ADD.entry);
    const { x, y } = await page.evaluate(middleOf, ADD_PRESSED_TWICE.add);
    await settle(300);
    await page.pointerClickTwice(x, y, 50);
    await settle(300);
    assert.deepEqual(await page.evaluate(disabledAddOutcome), { refusal: DISABLED_ADD.refusal, disabled: true, selected: '' });
  });

  it('general scrolled to the bottom: the database line comes into view', async () => {
    const page = await webkit.open('settings-ai-off', 'en', SETTINGS);
    await page.waitFor('[role="tablist"]');
    await settle(500);
    await page.evaluate(scrollPanelToBottom);
    await settle(300);
    await page.click('button', 'Show in the file manager');
    await until(page, lineInView, '.panel .mono.path', (v) => v, 'the database path in view');
  });

  it('about: a link that could not open gives the reason the native side sent', async () => {
    const page = await webkit.open('idle', 'en', SETTINGS, LINK_REFUSING_SHELL);
    await page.waitFor('.subtitle');
    await page.evaluate(emitInPage, ['pendro://open-tab', 'projects'] as const);
    await page.waitFor('#settings-tab-about');
    await settle(500);
    await page.click('tab', 'About');
    await page.waitFor('app-about-tab');
    await settle(300);
    await page.click('button', 'Open');
    await until(page, textOf, 'app-about-tab p-alert', (t) => t != null && t.includes(LINK_REFUSED), 'the link alert');
  });
});
