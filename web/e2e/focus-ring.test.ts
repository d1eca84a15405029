// The focus ring, as a user of the keyboard alone sees it: it reads against what lies around it in
// every theme and accent, and is neither cut, nor faded, nor drawn through text.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { SUITE_DAY, WEEK, WEEKDAY_NAMES } from './support/clock';
import { THEME_PAIRS } from './support/focus-rings';
import { playwrightKeys, ringFaults } from './support/keyboard';
import { openSmallSettings, usePreview, WAIT } from './support/preview';

const preview = usePreview();

const openSettings = (scenario: string, language: 'fr' | 'en', day?: string) => openSmallSettings(preview.browser, scenario, language, day);

/**
 * The tabs walked, with the day their page starts on: the Week tab shows as many days as have come
 * in the week, and its controls stand elsewhere each day, so it is walked on each of the seven. The
 * ring's colours do not change with the day: they are read in every theme and accent on the suites'
 * own day, in the page's own on the others, where only where the ring stands is in question.
 */
const WALKS: [name: string, tab: string, day?: string][] = [
  ['General', 'General'],
  ['Appearance', 'Appearance'],
  ['Day', 'Day'],
  ...WEEK.map((day, i): [string, string, string] => [`Week on ${WEEKDAY_NAMES[i]}`, 'Week', day]),
];
const OWN_THEME = [['dark', 'pendro']] as const;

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
    for (const [name, tab, day] of WALKS) {
      const page = await openSettings('day', 'en', day);
      await page.getByRole('tab', { name: tab }).click();
      await page.waitForTimeout(500);
      faults[name] = await ringFaults(playwrightKeys(page), 60, day == null || day === SUITE_DAY ? THEME_PAIRS : OWN_THEME);
      await page.close();
    }
    assert.deepEqual(Object.fromEntries(Object.entries(faults).filter(([, f]) => f.length > 0)), {});
  });

  it('leaves no console error', () => {
    assert.deepEqual(preview.browser.problems, []);
  });
});
