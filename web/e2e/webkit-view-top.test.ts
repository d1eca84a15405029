// A view that takes another's place opens at its top, in WebKitGTK, the engine the program draws
// with (view-top.test.ts in Chromium): the last view's scroll never hides the new one's top.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { CUT_WINDOWS } from './support/cut-popover';
import { TOP_WALKS, topWalkFaults } from './support/view-top';
import { useWebKit } from './support/webkit';

const webkit = useWebKit();

describe('a view that takes another\'s place opens at its top, in WebKitGTK', () => {
  for (const walk of TOP_WALKS) {
    it(walk.name, async () => {
      const faults: Record<string, string[]> = {};
      let walked = 0;
      for (const size of CUT_WINDOWS) {
        const page = await webkit.open(walk.scenario, 'fr', size);
        const found = await topWalkFaults({
          evaluate: (fn, arg) => page.evaluate(fn, arg),
          pointer: (selector) => page.pointer(selector),
          waitFor: (selector) => page.waitFor(selector),
        }, walk);
        if (found) walked++;
        if (found && found.length > 0) faults[`${size.width}x${size.height}`] = found;
      }
      assert.ok(walked >= 2, 'the popover scrolls in at least two of the cut windows');
      assert.deepEqual(faults, {});
    });
  }
});
