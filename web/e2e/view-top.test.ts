// A view that takes another's place opens at its top, where larger text on a small screen makes the
// popover scroll: the last view's scroll never hides the new one's header, timer or title, and the
// control the focus lands on shows. WebKitGTK walks the same (webkit-view-top.test.ts).
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { CUT_WINDOWS } from './support/cut-popover';
import { usePreview, WAIT } from './support/preview';
import { TOP_WALKS, topWalkFaults } from './support/view-top';

const preview = usePreview();

describe('a view that takes another\'s place opens at its top', () => {
  for (const walk of TOP_WALKS) {
    it(walk.name, async () => {
      const faults: Record<string, string[]> = {};
      let walked = 0;
      for (const size of CUT_WINDOWS) {
        const page = await preview.browser.open(walk.scenario, 'fr');
        await page.setViewportSize(size);
        const found = await topWalkFaults({
          evaluate: (fn, arg) => page.evaluate(fn as never, arg) as never,
          pointer: (selector) => page.locator(selector).first().click(),
          waitFor: (selector) => page.locator(selector).first().waitFor(WAIT),
        }, walk);
        if (found) walked++;
        if (found && found.length > 0) faults[`${size.width}x${size.height}`] = found;
        await page.close();
      }
      assert.ok(walked >= 2, 'the popover scrolls in at least two of the cut windows');
      assert.deepEqual(faults, {});
    });
  }
});
