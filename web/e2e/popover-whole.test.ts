// The popover in its own window keeps every line whole, whatever it shows: the lines above today's
// list keep their height, the list takes what is left, and where nothing is left the popover
// scrolls. WebKitGTK runs the same checks (webkit-popover-whole.test.ts).
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { installFakeShell } from './support/fake-shell';
import { LANGUAGES, POPOVER_WINDOW } from './support/layout-cases';
import { shot, usePreview, WAIT } from './support/preview';
import { WHOLE_STATES, wholeShell, wholeStatesFaults } from './support/whole-popover';

const preview = usePreview();

describe('the popover keeps every view whole in its window', () => {
  for (const language of LANGUAGES) {
    it(`every lot state, with the project bar and a day of any length (${language})`, async () => {
      const page = await preview.browser.open('idle', language, (p) => installFakeShell(p, wholeShell(WHOLE_STATES[0])));
      await page.setViewportSize(POPOVER_WINDOW);
      await page.locator('app-project-picker').waitFor(WAIT);
      const faults = await wholeStatesFaults({
        evaluate: (fn, arg) => page.evaluate(fn as never, arg) as never,
        pointer: (selector) => page.locator(selector).first().click(),
        waitFor: (selector) => page.locator(selector).first().waitFor(WAIT),
        faulty: (name) => shot(page, `popover-whole-${name}-${language}`),
      });
      await page.close();
      assert.deepEqual(faults, {}, language);
    });
  }
});
