// Texts and controls at the sizes the program uses: the settings window down to 640 px, in French
// and English. The other layout checks each have a file of their own (the popover's states,
// larger text, rows of chips, the questions over the settings, colour names, the page while hidden,
// a five-year history), so that each file keeps well within its time on a busy machine.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import type { Page } from 'playwright-core';
import { brokenFigures, cutTexts, durationEdges, scrollbarGaps, unpaddedCards } from './support/in-page';
import { ADD_PARENT, checkDurationColumn, checkScrollbarGaps, FIGURES, LANGUAGES, PARENT_TASKS } from './support/layout-cases';
import { checkSideways, sidewaysScrolls } from './support/scroll-rows';
import { openSettingsAt, shot, usePreview, WAIT } from './support/preview';

const preview = usePreview();

const openSettings = (scenario: string, language: 'fr' | 'en', width: number): Promise<Page> =>
  openSettingsAt(preview.browser, scenario, language, width);

describe('layout at the window sizes the program uses', () => {
  for (const language of LANGUAGES) {
    it(`settings at 640 px (${language}): the band's buttons, every tab's controls and the stats periods read whole`, async () => {
      const page = await openSettings('day', language, 640);
      await page.locator('app-chrono-band p-button').first().waitFor(WAIT);
      const tabs = await page.getByRole('tab').allTextContents();
      for (const name of tabs.map((t) => t.trim())) {
        await page.getByRole('tab', { name, exact: true }).click();
        await page.waitForTimeout(500);
        assert.deepEqual(await page.evaluate(cutTexts), [], `${name} (${language})`);
        assert.deepEqual(await page.evaluate(brokenFigures, FIGURES), [], `${name} (${language})`);
        assert.deepEqual(await page.evaluate(unpaddedCards), [], `${name} (${language})`);
        checkSideways(await page.evaluate(sidewaysScrolls), false, `${name} (${language})`);
      }
      // The parent tasks tab's form to add one is a card like the others.
      await page.getByRole('tab', { name: PARENT_TASKS[language], exact: true }).click();
      await page.getByRole('button', { name: `+ ${ADD_PARENT[language]}`, exact: true }).click();
      await page.getByRole('region', { name: ADD_PARENT[language], exact: true }).waitFor(WAIT);
      await page.waitForTimeout(300);
      assert.deepEqual(await page.evaluate(unpaddedCards), [], `${ADD_PARENT[language]} (${language})`);
      assert.deepEqual(await page.evaluate(cutTexts), [], `${ADD_PARENT[language]} (${language})`);
      await shot(page, `layout-settings-640-add-parent-${language}`);
      await page.getByRole('tab', { name: 'Stats', exact: true }).click();
      await page.getByRole('radiogroup').first().waitFor(WAIT);
      await page.waitForTimeout(500);
      await shot(page, `layout-settings-640-stats-${language}`);
      await page.getByRole('tab', { name: language === 'fr' ? 'Général' : 'General', exact: true }).click();
      await page.waitForTimeout(500);
      await shot(page, `layout-settings-640-general-${language}`);
      await page.close();

      // A ringing countdown adds its time and "+ 15 min" to the band: the buttons go under the title.
      const ringing = await preview.browser.open('timer-ringing', language);
      await ringing.setViewportSize({ width: 640, height: 640 });
      await ringing.getByRole('button', { name: language === 'fr' ? 'Réglages' : 'Settings', exact: true }).click();
      await ringing.getByRole('tablist').waitFor(WAIT);
      // The window grows to the settings through a few steps: what it shows counts once it rests.
      await ringing.locator('[data-phase="expanded"]').waitFor({ state: 'attached', ...WAIT });
      await ringing.waitForTimeout(500);
      assert.deepEqual(await ringing.evaluate(cutTexts), [], `ringing band (${language})`);
      await shot(ringing, `layout-settings-640-ringing-${language}`);
      await ringing.close();
    });
  }

  for (const language of LANGUAGES) {
    it(`day tab at 640 px (${language}): every choice of the leave dialog inside the dialog, whatever the length`, async () => {
      const page = await openSettings('day', language, 640);
      await page.getByRole('button', { name: language === 'fr' ? 'Poser un congé' : 'Mark leave', exact: true }).click();
      const dialog = page.getByRole('dialog');
      await dialog.locator('p-chip').first().waitFor(WAIT);
      await page.waitForTimeout(300);
      const modes = await dialog.locator('p-chip').allTextContents();
      assert.equal(modes.length, 5);
      assert.deepEqual(await page.evaluate(cutTexts), [], language);
      checkSideways(await page.evaluate(sidewaysScrolls), false, language);
      await shot(page, `layout-day-absence-${language}`);
      await page.close();
    });
  }

  it('day tab, wide: the durations of the work, the entries and the breaks stand in one column', async () => {
    const page = await openSettings('day', 'en', 1200);
    await page.locator('app-work-breakdown .duration').first().waitFor(WAIT);
    await page.waitForTimeout(500);
    checkDurationColumn(await page.evaluate(durationEdges));
    await page.close();
  });

  it('settings › general: the steppers keep clear of the strip where an overlay scrollbar draws', async () => {
    const page = await openSettings('settings-ai-on', 'en', 640);
    await page.getByText('Daily goal').waitFor(WAIT);
    checkScrollbarGaps(await page.evaluate(scrollbarGaps));
    await page.close();
  });

  it('projects: linked folders take one per line, pasted or typed, and Enter makes a new line', async () => {
    const page = await openSettings('projects', 'en', 760);
    await page.getByRole('button', { name: '+ New project' }).click();
    await page.getByLabel('Project name').fill('Site vitrine');
    const folders = page.getByLabel('Linked folders');
    assert.equal(await folders.evaluate((el) => el.tagName), 'TEXTAREA');
    await folders.fill('~/code/site\n/srv/site, ~/code/site');
    await folders.press('End');
    await folders.press('Enter');
    await folders.pressSequentially('~/notes');
    assert.equal(await folders.inputValue(), '~/code/site\n/srv/site, ~/code/site\n~/notes');
    await shot(page, 'layout-projects-folders');
    await folders.press('Control+Enter');
    await page.getByText('~/code/site, /srv/site, ~/notes').waitFor(WAIT);
    await page.close();
  });
});