// Walks with the keyboard alone in WebKitGTK, the engine the program draws with (its focus rules
// and its :focus-visible differ from Chromium's), through the places where an action replaces,
// disables or moves the focused control, in the popover and the settings (support/keyboard-paths.ts).
import { describe, it } from 'node:test';
import { FOCUS_WALKS } from './support/keyboard-paths';
import { useWebKit } from './support/webkit';

const webkit = useWebKit();

const POPOVER = { width: 340, height: 560 };
const SETTINGS = { width: 640, height: 560 };

const settle = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

describe('focus walks with the keyboard alone in WebKitGTK', () => {
  for (const { title, runs } of FOCUS_WALKS) {
    it(title, async () => {
      for (const run of runs) {
        const page = await webkit.open(run.scenario, 'en', run.window === 'popover' ? POPOVER : SETTINGS);
        await page.waitFor(run.ready);
        await settle(500);
        await run.walk(page);
      }
    });
  }
});
