// What the user put somewhere stays there: a text field clicked at the end of the start form comes
// whole into view, the export buttons keep their place when the export's line shows, a tab's
// scroll outlives a question asked over the settings, and the focus given back to a button in view
// scrolls nothing.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { emitShellEvent, installFakeShell } from './support/fake-shell';
import { SETTINGS_WINDOW, withLargerText } from './support/layout-cases';
import { shot, usePreview, WAIT } from './support/preview';
import {
  dayAddUnderFade, dayScrollAndFocus, dayScrolledThroughLine, exportButtons, fieldAtAreaEnd, focusedHidden, focusEntryCancel, focusIntoFade,
  GENERAL_SHELL, panelScroll,
} from './support/stays-put';

const preview = usePreview();

describe('things stay where the user put them', () => {
  it('start form: the subtask name field clicked at the form\'s end comes whole into view, above the summary', async () => {
    const page = await preview.browser.open('idle', 'en');
    await page.getByText('Hours will go to').waitFor(WAIT);
    await page.waitForTimeout(500);
    const point = await page.evaluate(fieldAtAreaEnd, 'Subtask name');
    await page.mouse.click(point.x, point.y);
    await page.waitForTimeout(600);
    assert.equal(await page.evaluate(() => (document.activeElement as HTMLInputElement).placeholder), 'Subtask name');
    assert.deepEqual(await page.evaluate(focusedHidden), []);
    await shot(page, 'stays-put-start-field');
    await page.close();
  });

  it('stats: the line of an export does not move the export buttons, so JSON right after CSV is where it was', async () => {
    const page = await preview.browser.open('stats', 'en');
    await page.setViewportSize(SETTINGS_WINDOW);
    await page.getByText('Hours per week').waitFor(WAIT);
    await page.waitForTimeout(500);
    const before = await page.evaluate(exportButtons, true);
    assert.equal(before.length, 2);
    const centre = (i: number) => ({ x: (before[i].left + before[i].right) / 2, y: (before[i].top + before[i].bottom) / 2 });
    await page.mouse.click(centre(0).x, centre(0).y);
    await page.getByText('Exported:', { exact: false }).waitFor(WAIT);
    await page.waitForTimeout(600);
    assert.deepEqual(await page.evaluate(exportButtons, false), before);
    await page.mouse.click(centre(1).x, centre(1).y);
    await page.getByText(/Exported: .*\.json$/).waitFor(WAIT);
    await shot(page, 'stays-put-export');
    await page.close();
  });

  it('settings › general: cancelling the project question over it keeps the tab where it was scrolled', async () => {
    const page = await preview.browser.open('idle', 'en', (p) => installFakeShell(p, GENERAL_SHELL));
    await page.locator('.subtitle').first().waitFor(WAIT);
    await page.setViewportSize(SETTINGS_WINDOW);
    await emitShellEvent(page, 'pendro://open-tab', 'general');
    await page.locator('app-chrono-band').waitFor(WAIT);
    await page.locator('[role="tabpanel"] p-stepper').first().waitFor(WAIT);
    await page.waitForTimeout(400);
    const scrolled = await page.evaluate(panelScroll, 240);
    assert.equal(scrolled, 240, 'the tab scrolls');
    // The scroll event comes with the next frame, as it does after the user's wheel.
    await page.waitForTimeout(200);
    await emitShellEvent(page, 'pendro://project-switch-requested', 2);
    const dialog = page.getByRole('alertdialog');
    await dialog.getByRole('button', { name: 'Cancel', exact: true }).click();
    await page.getByRole('tablist').waitFor(WAIT);
    await page.waitForTimeout(300);
    assert.equal(await page.evaluate(panelScroll, null), 240);
    await page.close();
  });

  it('day: the focus given back by Escape or a keyboard Cancel to a button in view scrolls nothing, one under the fade comes clear of it, at 1x and at a text scale of 1.5', async () => {
    const moved: Record<string, unknown> = {};
    for (const [scale, size] of [['1x', SETTINGS_WINDOW], ['1.5', withLargerText(SETTINGS_WINDOW)]] as const) {
      const page = await preview.browser.open('day', 'en');
      await page.setViewportSize(size);
      await page.locator('app-day-tab .groups > .row').first().waitFor(WAIT);
      await page.waitForTimeout(400);
      for (const how of ['Escape', 'Cancel'] as const) {
        const at = await page.evaluate(dayScrolledThroughLine);
        assert.ok(at, `${scale}: a line for the pane's top edge to cut through`);
        await page.waitForTimeout(300);
        await page.mouse.click(at.x, at.y);
        await page.locator('app-entry-dialog input').first().waitFor(WAIT);
        await page.waitForTimeout(300);
        if (how === 'Cancel') await page.evaluate(focusEntryCancel);
        await page.keyboard.press(how === 'Cancel' ? 'Enter' : 'Escape');
        await page.waitForTimeout(500);
        const after = await page.evaluate(dayScrollAndFocus);
        if (after.scroll !== at.scroll || after.focus !== 'Add a forgotten entry') moved[`${scale} ${how}`] = { before: at.scroll, after };
      }
      // Under the fade, it is not in view: it comes clear of it.
      const under = await page.evaluate(dayAddUnderFade);
      await page.waitForTimeout(300);
      await page.mouse.click(under.x, under.y);
      await page.locator('app-entry-dialog input').first().waitFor(WAIT);
      await page.waitForTimeout(300);
      await page.keyboard.press('Escape');
      await page.waitForTimeout(500);
      const faded = await page.evaluate(focusIntoFade);
      if (faded !== 0) moved[`${scale} under the fade`] = faded;
      await page.close();
    }
    assert.deepEqual(moved, {});
  });
});
