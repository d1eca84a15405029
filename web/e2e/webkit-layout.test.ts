// The layout checks again in WebKitGTK, the engine the program draws with (its font metrics and
// layout differ from Chromium's): every popover state in its 340 px window and every settings tab at
// 640 px in both languages. Larger text, the questions over the settings and a five-year history
// have files of their own (webkit-larger-text, webkit-settings-questions, webkit-five-year-stats).
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { brokenFigures, cutTexts, durationEdges, misplacedIcons, scrollbarGaps, unpaddedCards } from './support/in-page';
import {
  ADD_PARENT, checkDurationColumn, checkScrollbarGaps, FIGURES, LANGUAGES, PARENT_TASKS, POPOVER_DRAWN, POPOVER_STATES, POPOVER_WINDOW,
} from './support/layout-cases';
import { checkSideways, sidewaysFaults, sidewaysScrolls } from './support/scroll-rows';
import { useWebKit, waitForDemoDay } from './support/webkit';

const webkit = useWebKit();

const POPOVER = POPOVER_WINDOW;
const SETTINGS_NARROW = { width: 640, height: 640 };

const settle = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

describe('layout in WebKitGTK', () => {
  it('runs the WebKitGTK the program is built against', () => {
    assert.equal(webkit.version, execFileSync('pkg-config', ['--modversion', 'webkit2gtk-4.1'], { encoding: 'utf8' }).trim());
  });

  for (const language of LANGUAGES) {
    it(`popover at 340 px (${language}): every control and the date-and-state line read whole, every icon inside its button and centred in one of its own`, async () => {
      // Every state's faults at once: one run tells all there is to mend.
      const cut: Record<string, string[]> = {};
      const misplaced: Record<string, string[]> = {};
      const sideways: Record<string, string[]> = {};
      for (const scenario of POPOVER_STATES) {
        const page = await webkit.open(scenario, language, POPOVER);
        await page.waitFor(POPOVER_DRAWN);
        await settle(400);
        const texts = await page.evaluate(cutTexts);
        if (texts.length > 0) cut[scenario] = texts;
        const icons = await page.evaluate(misplacedIcons);
        if (icons.length > 0) misplaced[scenario] = icons;
        const scrolls = sidewaysFaults(await page.evaluate(sidewaysScrolls), true);
        if (scrolls.length > 0) sideways[scenario] = scrolls;
        if (texts.length > 0 || scenario === 'timer-running' || scenario === 'switching') await page.shot(`layout-popover-${scenario}-${language}`);
      }
      assert.deepEqual(cut, {}, language);
      assert.deepEqual(misplaced, {}, `icons past their button's edge or off its centre (${language})`);
      assert.deepEqual(sideways, {}, `boxes that scroll sideways other than rows of chips with room for their scrollbar (${language})`);
    });

    it(`settings at 640 px (${language}): the band's buttons, every tab's controls and the ringing band read whole`, async () => {
      const page = await webkit.open('day', language, SETTINGS_NARROW);
      await page.waitFor('app-chrono-band p-button');
      await page.waitFor('[role="tablist"]');
      const tabs = await page.names('tab');
      assert.ok(tabs.length >= 5, tabs.join(', '));
      const faults: Record<string, { cut: string[]; broken: string[]; unpadded: string[]; sideways: string[] }> = {};
      const look = async (name: string) => {
        const found = {
          cut: await page.evaluate(cutTexts), broken: await page.evaluate(brokenFigures, FIGURES), unpadded: await page.evaluate(unpaddedCards),
          sideways: sidewaysFaults(await page.evaluate(sidewaysScrolls), true),
        };
        if (found.cut.length + found.broken.length + found.unpadded.length + found.sideways.length > 0) faults[name] = found;
      };
      for (const [index, name] of tabs.entries()) {
        await page.click('tab', name);
        await settle(500);
        await look(name);
        await page.shot(`layout-settings-640-tab${index + 1}-${language}`);
      }
      // The parent tasks tab's form to add one is a card like the others.
      await page.click('tab', PARENT_TASKS[language]);
      await page.click('button', `+ ${ADD_PARENT[language]}`);
      await page.waitFor(`.card[aria-label="${ADD_PARENT[language]}"]`);
      await settle(300);
      await look(ADD_PARENT[language]);
      await page.shot(`layout-settings-640-add-parent-${language}`);
      assert.deepEqual(faults, {}, `texts cut, figures broken, cards without padding and boxes scrolling sideways, by tab (${language})`);

      // A ringing countdown adds its time and "+ 15 min" to the band: the buttons go under the title.
      const ringing = await webkit.open('timer-ringing', language, SETTINGS_NARROW);
      await ringing.waitFor('.subtitle');
      await ringing.click('button', language === 'fr' ? 'Réglages' : 'Settings');
      await ringing.waitFor('[role="tablist"]');
      // The window grows to the settings through a few steps: what it shows counts once it rests.
      await ringing.waitFor('[data-phase="expanded"]');
      await settle(500);
      assert.deepEqual(await ringing.evaluate(cutTexts), [], `ringing band (${language})`);
      await ringing.shot(`layout-settings-640-ringing-${language}`);
    });

    it(`day tab at 640 px (${language}): every choice of the leave dialog inside the dialog`, async () => {
      const page = await webkit.open('day', language, SETTINGS_NARROW);
      await waitForDemoDay(page);
      await page.click('button', language === 'fr' ? 'Poser un congé' : 'Mark leave');
      await page.waitFor('[role="dialog"] p-chip');
      await settle(300);
      assert.equal(await page.evaluate(() => document.querySelectorAll('[role="dialog"] p-chip').length), 5);
      assert.deepEqual(await page.evaluate(cutTexts), [], language);
      checkSideways(await page.evaluate(sidewaysScrolls), true, language);
      await page.shot(`layout-day-absence-${language}`);
    });
  }

  it('settings › general at 640 px: the steppers keep clear of the strip where an overlay scrollbar draws', async () => {
    const page = await webkit.open('settings-ai-on', 'en', SETTINGS_NARROW);
    await page.waitFor('[role="tabpanel"] p-stepper');
    await settle(300);
    checkScrollbarGaps(await page.evaluate(scrollbarGaps));
  });

  it('day tab, wide: the durations of the work, the entries and the breaks stand in one column', async () => {
    const page = await webkit.open('day', 'en', { width: 1200, height: 640 });
    await page.waitFor('app-work-breakdown .duration');
    await settle(500);
    checkDurationColumn(await page.evaluate(durationEdges));
  });
});
