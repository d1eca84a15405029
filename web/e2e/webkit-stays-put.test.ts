// The same checks in WebKitGTK, the engine the program draws with: a text field clicked at the end
// of the start form comes whole into view, the export buttons keep their place when the export's line
// shows, a tab's scroll outlives a question asked over the settings, and the focus given back to a
// button in view scrolls nothing.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { emitInPage } from './support/fake-shell';
import { POPOVER_WINDOW, SETTINGS_WINDOW, withLargerText } from './support/layout-cases';
import {
  addEntryPoint, dayAddUnderFade, dayScrollAndFocus, dayScrolledThroughLine, exportButtons, fieldAtAreaEnd, focusedHidden, focusEntryCancel,
  focusIntoFade, frameMoves, GENERAL_SHELL, panelScroll, SHORT_SETTINGS_HEIGHTS,
} from './support/stays-put';
import { useWebKit, waitForDemoDay } from './support/webkit';

const webkit = useWebKit();

const settle = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/** The text of the stats tab's export line, once there is one. */
const exportLine = () => document.querySelector('app-stats-tab [role="status"]')?.textContent?.trim() ?? '';

describe('things stay where the user put them, in WebKitGTK', () => {
  it('start form: the subtask name field clicked at the form\'s end comes whole into view, above the summary', async () => {
    const page = await webkit.open('idle', 'en', POPOVER_WINDOW);
    await page.waitFor('app-start-view .summary');
    await settle(500);
    const point = await page.evaluate(fieldAtAreaEnd, 'Subtask name');
    await page.pointerClick(point.x, point.y);
    await settle(600);
    assert.equal(await page.evaluate(() => (document.activeElement as HTMLInputElement).placeholder), 'Subtask name');
    assert.deepEqual(await page.evaluate(focusedHidden), []);
    await page.shot('stays-put-start-field');
  });

  it('stats: the line of an export does not move the export buttons, so JSON right after CSV is where it was', async () => {
    const page = await webkit.open('stats', 'en', SETTINGS_WINDOW);
    await page.waitFor('app-stats-tab .body');
    await settle(600);
    const before = await page.evaluate(exportButtons, true);
    assert.equal(before.length, 2);
    const centre = (i: number) => [(before[i].left + before[i].right) / 2, (before[i].top + before[i].bottom) / 2] as const;
    await page.pointerClick(...centre(0));
    await settle(800);
    assert.match(await page.evaluate(exportLine), /^Exported: .*\.csv$/);
    assert.deepEqual(await page.evaluate(exportButtons, false), before);
    await page.pointerClick(...centre(1));
    await settle(800);
    assert.match(await page.evaluate(exportLine), /^Exported: .*\.json$/);
    await page.shot('stays-put-export');
  });

  it('settings › general: cancelling the project question over it keeps the tab where it was scrolled', async () => {
    const page = await webkit.open('idle', 'en', SETTINGS_WINDOW, GENERAL_SHELL);
    await page.waitFor('.subtitle');
    await page.evaluate(emitInPage, ['pendro://open-tab', 'general'] as const);
    await page.waitFor('[role="tabpanel"] p-stepper');
    await settle(400);
    assert.equal(await page.evaluate(panelScroll, 240), 240, 'the tab scrolls');
    await settle(200);
    await page.evaluate(emitInPage, ['pendro://project-switch-requested', 2] as const);
    await page.waitFor('[role="alertdialog"]');
    await settle(300);
    await page.click('button', 'Cancel');
    await page.waitFor('[role="tablist"]');
    await settle(300);
    assert.equal(await page.evaluate(panelScroll, null), 240);
  });

  it('day scrolled to its end: Escape from “Add a forgotten entry” gives the focus back without moving the page’s frame', async () => {
    const moves: Record<number, Record<string, number>> = {};
    for (const height of SHORT_SETTINGS_HEIGHTS) {
      const page = await webkit.open('day', 'en', { width: SETTINGS_WINDOW.width, height });
      await waitForDemoDay(page);
      await settle(300);
      for (let i = 0; i < 8; i++) await page.wheel(200);
      await settle(300);
      const point = await page.evaluate(addEntryPoint);
      await page.pointerClick(point.x, point.y);
      await page.waitFor('app-entry-dialog input');
      await settle(300);
      await page.press('Escape');
      await settle(500);
      assert.equal(await page.evaluate(() => document.activeElement?.textContent?.trim()), 'Add a forgotten entry', `${height} px`);
      const moved = await page.evaluate(frameMoves);
      if (Object.values(moved).some((v) => v !== 0)) moves[height] = moved;
    }
    assert.deepEqual(moves, {});
  });

  it('day: the focus given back by Escape or a keyboard Cancel to a button in view scrolls nothing, one under the fade comes clear of it, at 1x and at a text scale of 1.5', async () => {
    const moved: Record<string, unknown> = {};
    for (const [scale, size] of [['1x', SETTINGS_WINDOW], ['1.5', withLargerText(SETTINGS_WINDOW)]] as const) {
      const page = await webkit.open('day', 'en', size);
      await waitForDemoDay(page);
      for (const how of ['Escape', 'Cancel'] as const) {
        const at = await page.evaluate(dayScrolledThroughLine);
        assert.ok(at, `${scale}: a line for the pane's top edge to cut through`);
        // The scroll event comes with the next frame, as it does after the user's wheel.
        await settle(300);
        await page.pointerClick(at.x, at.y);
        await page.waitFor('app-entry-dialog input');
        await settle(300);
        if (how === 'Cancel') await page.evaluate(focusEntryCancel);
        await page.press(how === 'Cancel' ? 'Enter' : 'Escape');
        await settle(500);
        const after = await page.evaluate(dayScrollAndFocus);
        if (after.scroll !== at.scroll || after.focus !== 'Add a forgotten entry') moved[`${scale} ${how}`] = { before: at.scroll, after };
      }
      // Under the fade, it is not in view: it comes clear of it.
      const under = await page.evaluate(dayAddUnderFade);
      await settle(300);
      await page.pointerClick(under.x, under.y);
      await page.waitFor('app-entry-dialog input');
      await settle(300);
      await page.press('Escape');
      await settle(500);
      const faded = await page.evaluate(focusIntoFade);
      if (faded !== 0) moved[`${scale} under the fade`] = faded;
    }
    assert.deepEqual(moved, {});
  });
});
