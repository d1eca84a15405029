// The focus ring, as a user of the keyboard alone sees it: it reads against what lies around it in
// every theme and accent, and is neither cut, nor faded, nor drawn through text.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { playwrightKeys, ringFaults } from './support/keyboard';
import { openSmallSettings, usePreview, WAIT } from './support/preview';

const preview = usePreview();

const openSettings = (scenario: string, language: 'fr' | 'en') => openSmallSettings(preview.browser, scenario, language);

describe('the focus ring', () => {
  it('the focus ring reads at 3 : 1 or more in every theme and accent, against a filled control’s fill too, and is neither cut nor faded nor runs through text', async () => {
    const faults: Record<string, string[]> = {};
    const popover = await preview.browser.open('idle', 'fr');
    await popover.getByRole('button', { name: /^Lancer/ }).waitFor(WAIT);
    faults['popover'] = await ringFaults(playwrightKeys(popover), 40);
    await popover.close();
    const running = await preview.browser.open('running', 'en');
    await running.getByRole('button', { name: 'Switch lot' }).waitFor(WAIT);
    faults['running'] = await ringFaults(playwrightKeys(running), 40);
    await running.close();
    const closing = await openSettings('day', 'en');
    await closing.locator('app-day-tab .footer button').click();
    await closing.locator('app-day-summary .actions').waitFor(WAIT);
    await closing.waitForTimeout(500);
    faults['closing'] = await ringFaults(playwrightKeys(closing), 60);
    await closing.close();
    for (const tab of ['General', 'Appearance', 'Day', 'Week']) {
      const page = await openSettings('day', 'en');
      await page.getByRole('tab', { name: tab }).click();
      await page.waitForTimeout(500);
      faults[tab] = await ringFaults(playwrightKeys(page), 60);
      await page.close();
    }
    assert.deepEqual(Object.fromEntries(Object.entries(faults).filter(([, f]) => f.length > 0)), {});
  });

  it('leaves no console error', () => {
    assert.deepEqual(preview.browser.problems, []);
  });
});
