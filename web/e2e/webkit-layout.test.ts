// The layout checks again in WebKitGTK, the engine the program draws with (its font metrics and
// layout differ from Chromium's): every popover state in its 340 px window and every settings tab at
// 640 px in both languages, and the stats of a five-year history at the settings window's size.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { emitInPage } from './support/fake-shell';
import { brokenFigures, cutTexts, durationEdges, quitDialogLayout, scrollbarGaps, unpaddedCards } from './support/in-page';
import { overlappingTexts, unreachableTabs } from './support/in-page';
import {
  ADD_PARENT, checkDurationColumn, checkQuitDialog, checkScrollbarGaps, FIGURES, LANGUAGES, PARENT_TASKS, POPOVER_DRAWN,
  POPOVER_STATES, PROJECT_SWITCH_SHELL, QUIT_WIDTHS, SETTINGS_SHELL, SINCE_THE_START,
} from './support/layout-cases';
import { POPOVER_WINDOW, SETTINGS_WINDOW, withLargerText } from './support/layout-cases';
import { checkFiveYearChart, checkStatsLayout, fiveYearStats } from './support/long-history';
import { checkSideways, sidewaysFaults, sidewaysScrolls } from './support/scroll-rows';
import { useWebKit, waitForDemoDay } from './support/webkit';

const webkit = useWebKit();

const POPOVER = POPOVER_WINDOW;
const SETTINGS_NARROW = { width: 640, height: 640 };
const SETTINGS = SETTINGS_WINDOW;

const settle = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

describe('layout in WebKitGTK', () => {
  it('runs the WebKitGTK the program is built against', () => {
    assert.equal(webkit.version, execFileSync('pkg-config', ['--modversion', 'webkit2gtk-4.1'], { encoding: 'utf8' }).trim());
  });

  for (const language of LANGUAGES) {
    it(`popover at 340 px (${language}): every control and the date-and-state line read whole`, async () => {
      // Every state's faults at once: one run tells all there is to mend.
      const cut: Record<string, string[]> = {};
      const sideways: Record<string, string[]> = {};
      for (const scenario of POPOVER_STATES) {
        const page = await webkit.open(scenario, language, POPOVER);
        await page.waitFor(POPOVER_DRAWN);
        await settle(400);
        const texts = await page.evaluate(cutTexts);
        if (texts.length > 0) cut[scenario] = texts;
        const scrolls = sidewaysFaults(await page.evaluate(sidewaysScrolls), true);
        if (scrolls.length > 0) sideways[scenario] = scrolls;
        if (texts.length > 0 || scenario === 'timer-running' || scenario === 'switching') await page.shot(`layout-popover-${scenario}-${language}`);
      }
      assert.deepEqual(cut, {}, language);
      assert.deepEqual(sideways, {}, `boxes that scroll sideways other than rows of chips with room for their scrollbar (${language})`);
    });

    it(`larger text (${language}): no text over an icon or another text in the popover's header`, async () => {
      const overlaps: Record<string, string[]> = {};
      for (const scenario of POPOVER_STATES) {
        const page = await webkit.open(scenario, language, withLargerText(POPOVER_WINDOW));
        await page.waitFor(POPOVER_DRAWN);
        await settle(400);
        const found = await page.evaluate(overlappingTexts, 'p-popover-header');
        if (found.length > 0) overlaps[scenario] = found;
      }
      assert.deepEqual(overlaps, {}, language);
    });

    it(`larger text (${language}): every tab of the settings sidebar in reach`, async () => {
      const page = await webkit.open('day', language, withLargerText(SETTINGS_WINDOW));
      await page.waitFor('app-chrono-band');
      await page.waitFor('[role="tablist"]');
      await settle(400);
      await page.shot(`layout-larger-text-sidebar-${language}`);
      assert.deepEqual(await page.evaluate(unreachableTabs), [], language);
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

    it(`about at 640 px (${language}): the report dialog reads whole`, async () => {
      const page = await webkit.open('about', language, SETTINGS_NARROW);
      await page.waitFor('[role="tablist"]');
      await page.click('button', language === 'fr' ? 'Signaler' : 'Report');
      await page.waitFor('[role="dialog"] input, dialog input');
      await settle(500);
      assert.deepEqual(await page.evaluate(cutTexts), [], language);
      await page.shot(`layout-report-dialog-${language}`);
    });

    it(`settings with the quit question (${language}): alone, 308 px wide and centred, at the default and a wide window`, async () => {
      const page = await webkit.open('idle', language, SETTINGS, SETTINGS_SHELL);
      await page.waitFor('.subtitle');
      await page.evaluate(emitInPage, ['pendro://open-tab', 'general'] as const);
      await page.waitFor('app-chrono-band');
      await page.evaluate(emitInPage, ['pendro://quit-requested', null] as const);
      await page.waitFor('[role="alertdialog"]');
      for (const width of QUIT_WIDTHS) {
        await page.resize(width, SETTINGS.height);
        await settle(300);
        checkQuitDialog(await page.evaluate(quitDialogLayout), `${width} px (${language})`);
        assert.deepEqual(await page.evaluate(cutTexts), [], `${width} px (${language})`);
        await page.shot(`layout-settings-quit-${width}-${language}`);
      }
    });

    it(`stats since the start of a five-year history (${language}), at the settings window's size and at its narrowest`, async () => {
      const answers = { stats: fiveYearStats(), prepare_settings: { side: 'right', width: SETTINGS.width, height: SETTINGS.height } };
      const page = await webkit.open('idle', language, POPOVER, answers);
      await page.waitFor('.subtitle');
      await page.evaluate(emitInPage, ['pendro://open-tab', 'projects'] as const);
      await page.waitFor('[role="tablist"]');
      await page.resize(SETTINGS.width, SETTINGS.height);
      await page.click('tab', 'Stats');
      await page.waitFor('[role="radio"]');
      await page.click('radio', SINCE_THE_START[language]);
      await page.waitFor('.weeks .week');
      await settle(500);
      await checkFiveYearChart(page.evaluate, language);
      for (const { width, height } of [SETTINGS, SETTINGS_NARROW]) {
        await page.resize(width, height);
        await settle(300);
        await page.shot(`layout-stats-five-years-${width}-${language}`);
        await checkStatsLayout(page.evaluate, `${width} px (${language})`);
      }
    });
  }

  it('settings with a project chosen in the tray while the lot runs: the question comes at once, alone and centred', async () => {
    const page = await webkit.open('idle', 'fr', SETTINGS, PROJECT_SWITCH_SHELL);
    await page.waitFor('.subtitle');
    await page.evaluate(emitInPage, ['pendro://open-tab', 'general'] as const);
    await page.waitFor('app-chrono-band');
    await page.evaluate(emitInPage, ['pendro://project-switch-requested', 2] as const);
    await page.waitFor('[role="alertdialog"]');
    await settle(300);
    const layout = await page.evaluate(quitDialogLayout);
    assert.equal(layout.parts[0]?.text, 'Arrêter le lot en cours ?');
    checkQuitDialog(layout, 'project question', 4);
    assert.deepEqual(await page.evaluate(cutTexts), []);
    await page.shot('layout-settings-project-switch');
  });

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
