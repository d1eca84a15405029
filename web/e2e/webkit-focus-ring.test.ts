// The focus ring in WebKitGTK, the engine the program draws with (its :focus-visible differs from
// Chromium's): the ring of every control the keyboard meets in the popover and the Day tab's closing
// pane reads at 3 : 1 or more in every theme and accent, and is neither cut, nor faded, nor drawn
// through text. The settings tabs' rings are read in webkit-focus-ring-tabs.test.ts: reading each
// ring in every theme is slow in WebKitGTK.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { ringFaults } from './support/keyboard';
import { useWebKit, waitForDemoDay } from './support/webkit';

const webkit = useWebKit();

const POPOVER = { width: 340, height: 560 };
const SETTINGS = { width: 640, height: 560 };

const settle = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

describe('the focus ring in WebKitGTK: the popover and the closing pane', () => {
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
    assert.deepEqual(Object.fromEntries(Object.entries(faults).filter(([, f]) => f.length > 0)), {});
  });
});
