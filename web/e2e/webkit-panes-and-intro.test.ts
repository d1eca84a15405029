// The same in WebKitGTK, the engine the program draws with: in the shortest settings page, a pane
// made of fixed parts around a scrolling part scrolls as a whole and never squeezes that part to a
// sliver; the project question of the day, answered over a running lot, leaves the focus on a control;
// the second click of a double click presses nothing that the first one's change put under the pointer.
import { describe, it } from 'node:test';
import { isDeepStrictEqual } from 'node:util';
import assert from 'node:assert/strict';
import { comesUnder, DOUBLE_CLICKS, doubleClickOutcome, pressPoint } from './support/double-click';
import { INTRO_ANSWERS, INTRO_SHELL, INTRO_SHOWN, introAnsweredByClick, introAnsweredByKey } from './support/intro-focus';
import { POPOVER_WINDOW } from './support/layout-cases';
import { sidewaysFaults, sidewaysScrolls } from './support/scroll-rows';
import { focusOutOfView, lastControlFault, leastScrollPart, PANE_CASES, SHORTEST_SETTINGS, squeezedAreas } from './support/short-panes';
import { useWebKit, waitForDemoDay } from './support/webkit';

// The double click's second click comes once the page has shown what the first one changed: on a
// busy machine that is past GTK's default of 400 ms, which counts it as a click of its own on the
// control now under the pointer. A desktop set to count slow double clicks keeps it the double
// click it stands for, as the Day file's does.
const webkit = useWebKit({ doubleClickMs: 5_000 });

const settle = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

describe('panes in the shortest settings page, and the focus after the project question, in WebKitGTK', () => {
  for (const language of ['fr', 'en'] as const) {
    it(`${language}: every pane and dialog keeps its scrolling part readable and scrolls as a whole to its last control`, async () => {
      const faults: Record<string, string[]> = {};
      for (const { name, scenario, clicks, last, focused, tabs } of PANE_CASES) {
        const page = await webkit.open(scenario, language, SHORTEST_SETTINGS);
        await page.waitFor('[role="tablist"]');
        if (scenario === 'day') await waitForDemoDay(page);
        for (const { click, shows } of clicks) {
          await page.pointer(click);
          await page.waitFor(shows);
        }
        await settle(500);
        const found = [...(await page.evaluate(squeezedAreas, await page.evaluate(leastScrollPart, undefined))), ...sidewaysFaults(await page.evaluate(sidewaysScrolls), true)];
        await page.shot(`short-pane-${language}-${name.replace(/[^a-z]+/gi, '-')}`);
        const hidden = focused ? await page.evaluate(focusOutOfView, [focused, false] as const) : '';
        if (hidden) found.push(hidden);
        for (let i = 0; i < (tabs ?? 0); i++) {
          await page.press('Tab');
          await settle(150);
          const cut = await page.evaluate(focusOutOfView, [null, true] as const);
          if (cut) found.push(`Tab ${i + 1}: ${cut}`);
        }
        const reach = await page.evaluate(lastControlFault, last);
        if (reach) found.push(reach);
        if (found.length > 0) faults[name] = found;
      }
      assert.deepEqual(faults, {});
    });
  }

  it('the project question answered over a running lot: the running view’s first action takes the focus, ringed after a key only', async () => {
    for (const answer of INTRO_ANSWERS) {
      const page = await webkit.open('idle', 'en', POPOVER_WINDOW, INTRO_SHELL);
      await page.waitFor(INTRO_SHOWN);
      await settle(300);
      await introAnsweredByKey(page, answer.name);
    }
    const page = await webkit.open('idle', 'en', POPOVER_WINDOW, INTRO_SHELL);
    await page.waitFor(INTRO_SHOWN);
    await settle(300);
    await introAnsweredByClick(page, INTRO_ANSWERS[0].selector);
  });

  it('a double click presses only what its first click pressed, not what the view change put under the pointer', async () => {
    const found: Record<string, unknown> = {};
    for (const { name, scenario, shell, shown, target, next, expected } of DOUBLE_CLICKS) {
      const page = await webkit.open(scenario, 'en', POPOVER_WINDOW, shell);
      await page.waitFor(shown);
      await settle(300);
      const { x, y } = await page.evaluate(pressPoint, target);
      await page.pointerClick(x, y);
      assert.ok(await page.evaluate(comesUnder, [x, y, next] as const), `${name}: the change puts no control under the pointer`);
      await page.pointerClickAgain();
      await settle(400);
      const outcome = await page.evaluate(doubleClickOutcome);
      if (!isDeepStrictEqual(outcome, expected)) found[name] = outcome;
    }
    assert.deepEqual(found, {});
  });
});
