// The keyboard alone in WebKitGTK, the engine the program draws with (its focus rules and its
// :focus-visible differ from Chromium's): the Day tab's rows, the Week tab's steps, the places
// where an action replaces or disables the focused control, and the focus ring of every control
// met on the way, in every theme and accent.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { ringFaults } from './support/keyboard';
import { dayRowsByKeyboard, FOCUS_WALKS, weekStepsByKeyboard } from './support/keyboard-paths';
import { useWebKit, waitForDemoDay } from './support/webkit';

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

  it('the focus ring reads at 3 : 1 or more in every theme and accent, against a filled control’s fill too, and is neither cut nor faded nor runs through text', async () => {
    const faults: Record<string, string[]> = {};
    const popover = await webkit.open('idle', 'fr', POPOVER);
    await popover.waitFor('app-start-view input');
    await settle(500);
    faults['popover'] = await ringFaults(popover, 40);
    const running = await webkit.open('running', 'en', POPOVER);
    await running.waitFor('app-running-view .actions button');
    await settle(500);
    faults['running'] = await ringFaults(running, 40);
    const closing = await webkit.open('day', 'en', SETTINGS);
    await waitForDemoDay(closing);
    await closing.click('button', 'Close the day');
    await closing.waitFor('app-day-summary .actions');
    await settle(500);
    faults['closing'] = await ringFaults(closing, 60);
    for (const tab of ['General', 'Appearance', 'Day', 'Projects']) {
      const page = await webkit.open('day', 'en', SETTINGS);
      await page.waitFor('[role="tablist"]');
      await page.click('tab', tab);
      await settle(500);
      faults[tab] = await ringFaults(page, 60);
    }
    assert.deepEqual(Object.fromEntries(Object.entries(faults).filter(([, f]) => f.length > 0)), {});
  });
});
