// The focus ring in WebKitGTK on the settings tabs: the ring of every control the keyboard meets
// reads at 3 : 1 or more in every theme and accent, and is neither cut, nor faded, nor drawn through
// text. The popover's and the closing pane's are read in webkit-focus-ring.test.ts.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { ringFaults } from './support/keyboard';
import { useWebKit } from './support/webkit';

const webkit = useWebKit();

const SETTINGS = { width: 640, height: 560 };

const settle = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

describe('the focus ring in WebKitGTK: the settings tabs', () => {
  it('the focus ring reads at 3 : 1 or more in every theme and accent, against a filled control’s fill too, and is neither cut nor faded nor runs through text', async () => {
    const faults: Record<string, string[]> = {};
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
