// Rows of chips that scroll sideways: a click near a chip's edges chooses it, in the popover's start
// form and in the Day tab's forgotten-entry dialog at the settings window's default and smallest
// sizes. WebKitGTK runs the same checks with its overlay scrollbars (webkit-scroll-rows.test.ts).
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import type { Page } from 'playwright-core';
import { LANGUAGES, SETTINGS_WINDOW } from './support/layout-cases';
import type { Evaluate } from './support/long-history';
import {
  ADD_ENTRY, checkDialogScroll, checkEdgeClicks, checkSideways, dialogScroll, ENTRY_CHIPS, FIRST_RECENT, PointerClick, pressedChips, sidewaysScrolls,
  START_CHIPS,
} from './support/scroll-rows';
import { openSettingsAt, shot, usePreview, WAIT } from './support/preview';

const preview = usePreview();

const openSettings = (scenario: string, language: 'fr' | 'en', width: number): Promise<Page> =>
  openSettingsAt(preview.browser, scenario, language, width);

describe('rows of chips that scroll sideways', () => {
  for (const language of LANGUAGES) {
    it(`rows of chips (${language}): a click near a chip's edges chooses it, in the popover and the forgotten-entry dialog`, async () => {
      const popover = await preview.browser.open('idle', language);
      await popover.locator(`${START_CHIPS} p-chip`).first().waitFor(WAIT);
      await popover.waitForTimeout(400);
      const clickOn = (page: Page): PointerClick => (x, y) => page.mouse.click(x, y);
      await checkEdgeClicks((fn, arg) => popover.evaluate(fn, arg), clickOn(popover), START_CHIPS, `popover (${language})`);
      await popover.close();

      // The settings window at its default size and at its smallest, where the dialog scrolls up and down.
      for (const { width, height } of [SETTINGS_WINDOW, { width: 640, height: 560 }]) {
        const page = await openSettings('day', language, width);
        await page.setViewportSize({ width, height });
        await page.getByRole('button', { name: ADD_ENTRY[language], exact: true }).click();
        await page.locator(FIRST_RECENT).first().click();
        const evaluate: Evaluate = (fn, arg) => page.evaluate(fn, arg);
        await page.waitForFunction(`document.querySelector('${ENTRY_CHIPS} [aria-pressed="true"]') != null`, null, WAIT);
        assert.deepEqual(await evaluate(pressedChips, ENTRY_CHIPS), ['Front']);
        const where = `${width} × ${height} (${language})`;
        await checkEdgeClicks(evaluate, clickOn(page), ENTRY_CHIPS, where);
        checkDialogScroll(await evaluate(dialogScroll), false, where);
        checkSideways(await evaluate(sidewaysScrolls), false, where);
        await shot(page, `layout-entry-dialog-${width}x${height}-${language}`);
        await page.close();
      }
    });
  }
});
