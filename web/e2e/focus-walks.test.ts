// Walks with the keyboard alone through the places where an action replaces, disables or moves the
// focused control, in the popover and the settings (support/keyboard-paths.ts, which WebKitGTK walks
// too): the focus stays where the next key belongs.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { playwrightKeys } from './support/keyboard';
import { FOCUS_WALKS } from './support/keyboard-paths';
import { openSmallSettings, usePreview, WAIT } from './support/preview';

const preview = usePreview();

const openSettings = (scenario: string, language: 'fr' | 'en') => openSmallSettings(preview.browser, scenario, language);

describe('focus walks with the keyboard alone', () => {
  for (const { title, runs } of FOCUS_WALKS) {
    it(title, async () => {
      for (const run of runs) {
        const page = run.window === 'popover' ? await preview.browser.open(run.scenario, 'en') : await openSettings(run.scenario, 'en');
        await page.locator(run.ready).first().waitFor(WAIT);
        await page.waitForTimeout(300);
        await run.walk(playwrightKeys(page));
        await page.close();
      }
    });
  }

  it('leaves no console error', () => {
    assert.deepEqual(preview.browser.problems, []);
  });
});
