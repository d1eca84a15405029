// The popover in its own window in WebKitGTK, the engine the program draws with: every line whole
// in every lot state, with the project bar and a day of any length (popover-whole.test.ts in Chromium).
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { LANGUAGES, POPOVER_WINDOW } from './support/layout-cases';
import { useWebKit } from './support/webkit';
import { WHOLE_STATES, wholeShell, wholeStatesFaults } from './support/whole-popover';

const webkit = useWebKit();

describe('the popover keeps every view whole in its window, in WebKitGTK', () => {
  for (const language of LANGUAGES) {
    it(`every lot state, with the project bar and a day of any length (${language})`, async () => {
      const page = await webkit.open('idle', language, POPOVER_WINDOW, wholeShell(WHOLE_STATES[0]));
      await page.waitFor('app-project-picker');
      const faults = await wholeStatesFaults({
        evaluate: (fn, arg) => page.evaluate(fn, arg),
        pointer: (selector) => page.pointer(selector),
        waitFor: (selector) => page.waitFor(selector),
      });
      assert.deepEqual(faults, {}, language);
    });
  }
});
