// The keyboard alone in WebKitGTK, the engine the program draws with (its focus rules and its
// :focus-visible differ from Chromium's): the Day tab's rows, the Week tab's steps, a key refused. The walks
// through the places where an action replaces or disables the focused control are in
// webkit-focus-walks.test.ts, the focus ring's own checks in webkit-focus-ring*.test.ts.
import { describe, it } from 'node:test';
import { dayRowsByKeyboard, REFUSED_KEYS, weekStepsByKeyboard } from './support/keyboard-paths';
import { useWebKit } from './support/webkit';

const webkit = useWebKit();

const POPOVER = { width: 340, height: 560 };
const SETTINGS = { width: 640, height: 560 };

const settle = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

describe('keyboard alone in WebKitGTK', () => {
  it('day tab: an entry is edited and deleted from the keyboard, and the focus comes back where it was', async () => {
    const page = await webkit.open('day', 'fr', SETTINGS);
    await page.waitFor('app-day-tab .groups [data-key]');
    await settle(500);
    await dayRowsByKeyboard(page, 'fr');
  });

  it('week tab: “previous week” keeps the focus through the load and steps week after week', async () => {
    const page = await webkit.open('week', 'en', SETTINGS);
    await page.waitFor('[role="tablist"]');
    await page.click('tab', 'Week');
    await page.waitFor('app-week-tab .bar-button');
    await settle(500);
    await weekStepsByKeyboard(page, 'en');
  });

  it('a key refused by a busy database leaves the focus on a live control, and Tab reaches Retry and the live controls', async () => {
    for (const run of REFUSED_KEYS) {
      const page = await webkit.open(run.scenario, 'en', run.window === 'popover' ? POPOVER : SETTINGS);
      await page.waitFor(run.ready);
      await settle(500);
      await run.walk(page);
    }
  });
});
