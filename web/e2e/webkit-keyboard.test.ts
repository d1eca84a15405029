// The keyboard alone in WebKitGTK, the engine the program draws with (its focus rules and its
// :focus-visible differ from Chromium's): the Day tab's rows, the Week tab's steps, and the focus
// ring of every control met on the way, in every theme and accent.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { ringFaults } from './support/keyboard';
import { dayRowsByKeyboard, weekStepsByKeyboard } from './support/keyboard-paths';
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

  it('the focus ring reads at 3 : 1 or more in every theme and accent, and runs through no text', async () => {
    const faults: Record<string, string[]> = {};
    const popover = await webkit.open('idle', 'fr', POPOVER);
    await popover.waitFor('app-start-view input');
    await settle(500);
    faults['popover'] = await ringFaults(popover, 40);
    for (const tab of ['General', 'Appearance', 'Day']) {
      const page = await webkit.open('day', 'en', SETTINGS);
      await page.waitFor('[role="tablist"]');
      await page.click('tab', tab);
      await settle(500);
      faults[tab] = await ringFaults(page, 60);
    }
    assert.deepEqual(Object.fromEntries(Object.entries(faults).filter(([, f]) => f.length > 0)), {});
  });
});
