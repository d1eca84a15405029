// The popover in WebKitGTK where the screen cuts its window: larger text on a small screen leaves
// the page fewer CSS pixels than the popover's 340 × 560. Its own file: a WebKitGTK page is slow to
// look at, and each file has its time of its own.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { CUT_STATES, CUT_WINDOWS, cutPopoverFaults } from './support/cut-popover';
import { LANGUAGES, POPOVER_DRAWN } from './support/layout-cases';
import { useWebKit } from './support/webkit';

const webkit = useWebKit();

/*
 * WebKitWebDriver waits a minute and more for a screenshot of a page that does not change: the
 * views with a running clock are taken here, the Chromium run takes every one.
 */
const TICKING = new Set(['long-names', 'timer-ringing', 'long-day']);

const settle = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

describe('the popover cut by the screen, in WebKitGTK', () => {
  for (const language of LANGUAGES) {
    it(`larger text on a small screen (${language}): it reads whole and scrolls to both ends`, async () => {
      const faults: Record<string, string[]> = {};
      for (const size of CUT_WINDOWS) {
        for (const { scenario, last } of CUT_STATES) {
          const page = await webkit.open(scenario, language, size);
          await page.waitFor(scenario === 'quit' ? '[role="alertdialog"]' : POPOVER_DRAWN);
          await settle(400);
          const name = `${scenario}-${size.width}x${size.height}`;
          if (TICKING.has(scenario)) await page.shot(`layout-cut-popover-${name}-${language}`);
          const found = await cutPopoverFaults({
            ...page,
            evaluate: (fn, arg) => page.evaluate(fn, arg),
            atEnd: async () => {
              if (TICKING.has(scenario)) await page.shot(`layout-cut-popover-${name}-end-${language}`);
            },
          }, last);
          if (found.length > 0) faults[name] = found;
        }
      }
      assert.deepEqual(faults, {}, language);
    });
  }
});
