// Things that must hold after a change of view: in the shortest settings page, a pane made of
// fixed parts around a scrolling part scrolls as a whole and never squeezes that part to a sliver;
// the project question of the day, answered over a running lot, leaves the focus on a control; and
// the second click of a double click presses nothing that the first one's change put under the pointer.
import { describe, it } from 'node:test';
import { isDeepStrictEqual } from 'node:util';
import assert from 'node:assert/strict';
import { comesUnder, DOUBLE_CLICKS, doubleClickOutcome, pressPoint } from './support/double-click';
import { installFakeShell, shellCalls } from './support/fake-shell';
import { INTRO_ANSWERS, INTRO_SHELL, INTRO_SHOWN, introAnsweredByClick, introAnsweredByKey } from './support/intro-focus';
import { playwrightKeys } from './support/keyboard';
import { POPOVER_WINDOW } from './support/layout-cases';
import { shot, usePreview, WAIT } from './support/preview';
import { sidewaysFaults, sidewaysScrolls } from './support/scroll-rows';
import { focusOutOfView, lastControlFault, leastScrollPart, PANE_CASES, SHORTEST_SETTINGS, squeezedAreas } from './support/short-panes';

const preview = usePreview();

describe('panes in the shortest settings page, and the focus after the project question', () => {
  for (const language of ['fr', 'en'] as const) {
    it(`${language}: every pane and dialog keeps its scrolling part readable and scrolls as a whole to its last control`, async () => {
      const faults: Record<string, string[]> = {};
      for (const { name, scenario, clicks, last, focused, tabs } of PANE_CASES) {
        const page = await preview.browser.open(scenario, language);
        await page.setViewportSize(SHORTEST_SETTINGS);
        await page.getByRole('tablist').waitFor(WAIT);
        if (scenario === 'day') await page.locator('app-day-tab .groups > .row').first().waitFor(WAIT);
        for (const { click, shows } of clicks) {
          await page.locator(click).first().click();
          // Attached, not visible: a part squeezed to nothing is what the check must report.
          await page.locator(shows).first().waitFor({ ...WAIT, state: 'attached' });
        }
        await page.waitForTimeout(500);
        const found = [...(await page.evaluate(squeezedAreas, await page.evaluate(leastScrollPart, undefined))), ...sidewaysFaults(await page.evaluate(sidewaysScrolls), false)];
        await shot(page, `short-pane-${language}-${name.replace(/[^a-z]+/gi, '-')}`);
        const hidden = focused ? await page.evaluate(focusOutOfView, [focused, false] as const) : '';
        if (hidden) found.push(hidden);
        for (let i = 0; i < (tabs ?? 0); i++) {
          await page.keyboard.press('Tab');
          await page.waitForTimeout(150);
          const cut = await page.evaluate(focusOutOfView, [null, true] as const);
          if (cut) found.push(`Tab ${i + 1}: ${cut}`);
        }
        const reach = await page.evaluate(lastControlFault, last);
        if (reach) found.push(reach);
        if (found.length > 0) faults[name] = found;
        await page.close();
      }
      assert.deepEqual(faults, {});
    });
  }

  it('the project question answered over a running lot: the running view’s first action takes the focus, ringed after a key only', async () => {
    for (const answer of INTRO_ANSWERS) {
      const page = await preview.browser.open('idle', 'en', (p) => installFakeShell(p, INTRO_SHELL));
      await page.setViewportSize(POPOVER_WINDOW);
      await page.locator(INTRO_SHOWN).waitFor(WAIT);
      await page.waitForTimeout(300);
      await introAnsweredByKey(playwrightKeys(page), answer.name);
      await page.close();
    }
    const page = await preview.browser.open('idle', 'en', (p) => installFakeShell(p, INTRO_SHELL));
    await page.setViewportSize(POPOVER_WINDOW);
    await page.locator(INTRO_SHOWN).waitFor(WAIT);
    await page.waitForTimeout(300);
    await introAnsweredByClick(playwrightKeys(page), INTRO_ANSWERS[0].selector);
    await page.close();
  });

  it('the Enter that answered the project question, held down, does not press the Stop that takes the focus', async () => {
    const page = await preview.browser.open('idle', 'en', (p) => installFakeShell(p, INTRO_SHELL));
    await page.setViewportSize(POPOVER_WINDOW);
    await page.locator(INTRO_SHOWN).waitFor(WAIT);
    await page.waitForTimeout(300);
    await page.getByRole('button', { name: INTRO_ANSWERS[0].name }).focus();
    await page.keyboard.down('Enter');
    await page.waitForTimeout(300);
    // The keyboard's own repeats: the key is still down.
    for (let i = 0; i < 3; i++) {
      await page.keyboard.down('Enter');
      await page.waitForTimeout(50);
    }
    await page.keyboard.up('Enter');
    await page.waitForTimeout(300);
    const focused = await page.evaluate(() => document.activeElement?.closest('app-running-view') !== null);
    const stops = (await shellCalls(page)).filter((call) => call.cmd === 'stop');
    assert.deepEqual({ focusInRunningView: focused, stops: stops.length }, { focusInRunningView: true, stops: 0 });
    await page.close();
  });

  it('a double click presses only what its first click pressed, not what the view change put under the pointer', async () => {
    const found: Record<string, unknown> = {};
    for (const { name, scenario, shell, shown, target, next, expected } of DOUBLE_CLICKS) {
      const page = await preview.browser.open(scenario, 'en', shell ? (p) => installFakeShell(p, shell) : undefined);
      await page.setViewportSize(POPOVER_WINDOW);
      await page.locator(shown).first().waitFor(WAIT);
      await page.waitForTimeout(300);
      const { x, y } = await page.evaluate(pressPoint, target);
      await page.mouse.click(x, y);
      assert.ok(await page.evaluate(comesUnder, [x, y, next] as const), `${name}: the change puts no control under the pointer`);
      // The engine counts it as the second of a pair, as it does a user's.
      await page.mouse.click(x, y, { clickCount: 2 });
      await page.waitForTimeout(400);
      const outcome = await page.evaluate(doubleClickOutcome);
      if (!isDeepStrictEqual(outcome, expected)) found[name] = outcome;
      await page.close();
    }
    assert.deepEqual(found, {});
  });
});
