// Walks with the keyboard alone through the places where an action replaces, disables or moves the
// focused control, in the popover and the settings (support/keyboard-paths.ts, which WebKitGTK walks
// too): the focus stays where the next key belongs.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { FOCUS_WALKS, walkInChromium } from './support/keyboard-paths';
import { usePreview } from './support/preview';

const preview = usePreview();

describe('focus walks with the keyboard alone', () => {
  for (const { title, runs } of FOCUS_WALKS) {
    it(title, async () => {
      for (const run of runs) await walkInChromium(preview.browser, run);
    });
  }

  it('leaves no console error', () => {
    assert.deepEqual(preview.browser.problems, []);
  });
});
