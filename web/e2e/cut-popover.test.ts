// The popover where the screen cuts its window: larger text on a small screen leaves the page fewer
// CSS pixels than the popover's 340 × 560. WebKitGTK runs the same checks (webkit-cut-popover.test.ts).
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { CUT_STATES, CUT_WINDOWS, cutPopoverFaults } from './support/cut-popover';
import { LANGUAGES, POPOVER_DRAWN } from './support/layout-cases';
import { shot, usePreview, WAIT } from './support/preview';

const preview = usePreview();

describe('the popover cut by the screen', () => {
  for (const language of LANGUAGES) {
    it(`larger text on a small screen (${language}): it reads whole and scrolls to both ends`, async () => {
      const faults: Record<string, string[]> = {};
      for (const size of CUT_WINDOWS) {
        for (const { scenario, last } of CUT_STATES) {
          const page = await preview.browser.open(scenario, language);
          await page.setViewportSize(size);
          await page.locator(scenario === 'quit' ? '[role="alertdialog"]' : POPOVER_DRAWN).first().waitFor(WAIT);
          await page.waitForTimeout(400);
          const name = `${scenario}-${size.width}x${size.height}`;
          await shot(page, `layout-cut-popover-${name}-${language}`);
          const found = await cutPopoverFaults({
            evaluate: (fn, arg) => page.evaluate(fn as never, arg) as never,
            press: (keys) => page.keyboard.press(keys),
            async wheel(dy) {
              await page.mouse.move(size.width / 2, size.height / 2);
              await page.mouse.wheel(0, dy);
            },
            atEnd: () => shot(page, `layout-cut-popover-${name}-end-${language}`),
          }, last);
          if (found.length > 0) faults[name] = found;
          await page.close();
        }
      }
      assert.deepEqual(faults, {}, language);
    });
  }
});
