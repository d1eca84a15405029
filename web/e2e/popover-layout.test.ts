// Every state of the popover in its 340 × 560 window, in French and English: every control and the
// date-and-state line read whole, every icon inside its button (and centred in a button of its own),
// every duration on one line, and nothing but a row of chips scrolls sideways.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { brokenDurations, cutTexts, misplacedIcons } from './support/in-page';
import { LANGUAGES, POPOVER_DRAWN, POPOVER_STATES } from './support/layout-cases';
import { checkSideways, sidewaysScrolls } from './support/scroll-rows';
import { shot, usePreview, WAIT } from './support/preview';

const preview = usePreview();

describe('the popover at 340 px in every state', () => {
  for (const language of LANGUAGES) {
    it(`popover at 340 px (${language}): every control and the date-and-state line read whole, every icon inside its button and centred in one of its own, every duration on one line`, async () => {
      for (const scenario of POPOVER_STATES) {
        const page = await preview.browser.open(scenario, language);
        await page.locator(POPOVER_DRAWN).first().waitFor(WAIT);
        await page.waitForTimeout(400);
        assert.deepEqual(await page.evaluate(cutTexts), [], `${scenario} (${language})`);
        assert.deepEqual(await page.evaluate(misplacedIcons), [], `${scenario} (${language})`);
        assert.deepEqual(await page.evaluate(brokenDurations, 'body'), [], `${scenario} (${language})`);
        checkSideways(await page.evaluate(sidewaysScrolls), false, `${scenario} (${language})`);
        if (scenario === 'timer-running') {
          await page.getByText(language === 'fr' ? 'minuterie en cours' : 'countdown running').first().waitFor(WAIT);
          await shot(page, `layout-popover-timer-${language}`);
        }
        await page.close();
      }
    });
  }
});
