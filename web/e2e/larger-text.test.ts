// The page zoomed by the desktop's text scaling: the popover's header keeps its texts apart and
// every duration on one line in every state, every tab of the settings sidebar can be brought into view, by the wheel too,
// and the week chart holds its seven columns and their texts at the narrowest page.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import type { Page } from 'playwright-core';
import { WEEK } from './support/clock';
import { brokenDurations, overlappingTexts, unreachableTabs } from './support/in-page';
import { LANGUAGES, POPOVER_DRAWN, POPOVER_STATES, POPOVER_WINDOW, SETTINGS_WINDOW, withLargerText } from './support/layout-cases';
import { inChromium, shot, usePreview, WAIT } from './support/preview';
import { weekChartFaults } from './support/week-chart';

const preview = usePreview();

describe('layout with larger text (the page zoomed by the desktop\'s text scaling)', () => {
  for (const language of LANGUAGES) {
    it(`popover header (${language}): no text over an icon or another text, no duration over two lines, in every state`, async () => {
      const faults: Record<string, string[]> = {};
      for (const scenario of POPOVER_STATES) {
        const page = await preview.browser.open(scenario, language);
        await page.setViewportSize(withLargerText(POPOVER_WINDOW));
        await page.locator(POPOVER_DRAWN).first().waitFor(WAIT);
        await page.waitForTimeout(400);
        const found = [...await page.evaluate(overlappingTexts, 'p-popover-header'), ...await page.evaluate(brokenDurations, 'body')];
        if (found.length > 0) {
          faults[scenario] = found;
          await shot(page, `layout-larger-text-popover-${scenario}-${language}`);
        }
        await page.close();
      }
      assert.deepEqual(faults, {}, language);
    });

    it(`settings sidebar (${language}): every tab can be brought into view, by the wheel too`, async () => {
      const page = await preview.browser.open('day', language);
      await page.setViewportSize(withLargerText(SETTINGS_WINDOW));
      await page.getByRole('tablist').waitFor(WAIT);
      await page.locator('app-chrono-band').waitFor(WAIT);
      await page.waitForTimeout(400);
      await shot(page, `layout-larger-text-sidebar-${language}`);
      assert.deepEqual(await page.evaluate(unreachableTabs), [], language);
      // The last tab, under the pointer once the wheel turned over the sidebar.
      const last = page.getByRole('tab').last();
      const sidebar = (await page.getByRole('tablist').boundingBox())!;
      await page.mouse.move(sidebar.x + sidebar.width / 2, sidebar.y + sidebar.height / 2);
      await page.mouse.wheel(0, 2000);
      await page.waitForTimeout(300);
      const shown = await last.evaluate((tab) => {
        const r = tab.getBoundingClientRect();
        return r.bottom <= window.innerHeight && tab.contains(document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2));
      });
      assert.ok(shown, `the last tab shows after the wheel (${language})`);
      await page.close();
    });

    it(`week chart (${language}): every column and its texts inside the chart, none over another, each duration on one line, down to the narrowest page`, async () => {
      let page: Page | null = null;
      const open = async (day: string) => {
        await page?.close();
        page = await preview.browser.open('week-full', language, undefined, day);
        await page.setViewportSize(withLargerText(SETTINGS_WINDOW));
        return inChromium(page);
      };
      // The seven days of the week, shared between the two languages.
      const days = WEEK.filter((_, i) => i % 2 === (language === 'fr' ? 0 : 1));
      const faults = await weekChartFaults(open, days, (name) => shot(page!, `layout-larger-text-${name}-${language}`));
      assert.deepEqual(faults, {}, language);
      await page!.close();
    });
  }
});
