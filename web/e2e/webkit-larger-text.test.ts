// The page zoomed by the desktop's text scaling, in WebKitGTK: the popover's header keeps its texts
// apart in every state, every tab of the settings sidebar is in reach, and the week chart holds its
// seven columns and their texts at the narrowest page.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { overlappingTexts, unreachableTabs } from './support/in-page';
import { LANGUAGES, POPOVER_DRAWN, POPOVER_STATES, POPOVER_WINDOW, SETTINGS_WINDOW, withLargerText } from './support/layout-cases';
import { WEEK } from './support/clock';
import { weekChartFaults } from './support/week-chart';
import { useWebKit } from './support/webkit';

const webkit = useWebKit();

const settle = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

describe('larger text in WebKitGTK', () => {
  for (const language of LANGUAGES) {
    it(`larger text (${language}): no text over an icon or another text in the popover's header`, async () => {
      const overlaps: Record<string, string[]> = {};
      for (const scenario of POPOVER_STATES) {
        const page = await webkit.open(scenario, language, withLargerText(POPOVER_WINDOW));
        await page.waitFor(POPOVER_DRAWN);
        await settle(400);
        const found = await page.evaluate(overlappingTexts, 'p-popover-header');
        if (found.length > 0) overlaps[scenario] = found;
      }
      assert.deepEqual(overlaps, {}, language);
    });

    it(`larger text (${language}): every tab of the settings sidebar in reach`, async () => {
      const page = await webkit.open('day', language, withLargerText(SETTINGS_WINDOW));
      await page.waitFor('app-chrono-band');
      await page.waitFor('[role="tablist"]');
      await settle(400);
      await page.shot(`layout-larger-text-sidebar-${language}`);
      assert.deepEqual(await page.evaluate(unreachableTabs), [], language);
    });

    it(`larger text (${language}): the week chart holds its columns and their texts apart, each duration on one line, down to the narrowest page`, async () => {
      // The current week on a Thursday in French and on a Sunday in English: slow in WebKitGTK, two
      // of its days only (the Chromium run looks at all seven).
      const day = WEEK[language === 'fr' ? 3 : 6];
      const page = await webkit.open('week-full', language, withLargerText(SETTINGS_WINDOW), undefined, day);
      const faults = await weekChartFaults(async () => page, [day], (name) => page.shot(`layout-larger-text-${name}-${language}`));
      assert.deepEqual(faults, {}, language);
    });
  }
});
