// Rows of chips that scroll sideways, in WebKitGTK with the scrollbars GTK draws on a desktop with
// a pointer (drawn over a scrolling box's edge, where they take the clicks): every chip is chosen by
// a click anywhere on it, down to its lower edge, in the popover's start form and in the Day tab's
// forgotten-entry dialog, at the settings window's sizes; the dialog itself never scrolls sideways.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { LANGUAGES, POPOVER_WINDOW, SETTINGS_WINDOW } from './support/layout-cases';
import {
  ADD_ENTRY, checkDialogScroll, checkEdgeClicks, checkSideways, dialogScroll, ENTRY_CHIPS, FIRST_RECENT, pressedChips, rowScroll, sidewaysScrolls, START_CHIPS,
} from './support/scroll-rows';
import { useWebKit, waitForDemoDay } from './support/webkit';

const webkit = useWebKit();

const settle = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/** Runs in the page: clicks the first element matching the selector; false when there is none. */
function clickOn(selector: string): boolean {
  const target = document.querySelector<HTMLElement>(selector);
  target?.click();
  return target != null;
}

/** The settings window at its default size and at its smallest, where the dialog scrolls up and down. */
const SIZES = [SETTINGS_WINDOW, { width: 640, height: 560 }];

describe('rows of chips that scroll sideways, in WebKitGTK with overlay scrollbars', () => {
  for (const language of LANGUAGES) {
    it(`popover start form (${language}): a click near a chip's edges chooses it`, async () => {
      const page = await webkit.open('idle', language, POPOVER_WINDOW);
      await page.waitFor(`${START_CHIPS} p-chip`);
      await settle(400);
      await checkEdgeClicks(page.evaluate, page.pointerClick, START_CHIPS, language);
      checkSideways(await page.evaluate(sidewaysScrolls), true, language);
    });

    for (const size of SIZES) {
      const where = `${size.width} × ${size.height}`;
      it(`forgotten-entry dialog at ${where} (${language}): a click near a chip's edges chooses it, the dialog never scrolls sideways`, async () => {
        const row = ENTRY_CHIPS;
        const page = await webkit.open('day', language, size);
        await waitForDemoDay(page);
        await page.click('button', ADD_ENTRY[language]);
        await page.waitFor(FIRST_RECENT);
        // A task ID of four subtasks: the main one is chosen until another is.
        assert.ok(await page.evaluate(clickOn, FIRST_RECENT));
        for (let i = 0; i < 30 && (await page.evaluate(pressedChips, row)).length === 0; i++) await settle(100);
        assert.deepEqual(await page.evaluate(pressedChips, row), ['Front']);
        await page.shot(`scroll-rows-entry-${size.width}x${size.height}-${language}`);

        // The pointer reaches the last chips through the row's own scrollbar, under the chips.
        const start = await page.evaluate(rowScroll, row);
        assert.ok(start.left === 0 && start.max > 0, JSON.stringify(start));
        await page.pointerClick(start.track.x, start.track.y);
        await settle(500);
        assert.equal((await page.evaluate(rowScroll, row)).left, start.max, `the row scrolled to its end (${where}, ${language})`);

        await checkEdgeClicks(page.evaluate, page.pointerClick, row, `${where} (${language})`);
        checkDialogScroll(await page.evaluate(dialogScroll), true, `${where} (${language})`);
        checkSideways(await page.evaluate(sidewaysScrolls), true, `${where} (${language})`);
        await page.shot(`scroll-rows-entry-${size.width}x${size.height}-${language}-end`);
      });
    }
  }
});
