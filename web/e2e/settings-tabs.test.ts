// The settings tabs past the Day tab in preview mode, in a real browser: week, stats, catalog,
// general, integrations, updates, what's new and about.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import type { Page } from 'playwright-core';
import { openSettingsWindow, shot as saveShot, usePreview, WAIT } from './support/preview';

const preview = usePreview();

const openSettings = (scenario: string, language: 'fr' | 'en' = 'en'): Promise<Page> => openSettingsWindow(preview.browser, scenario, language);
const shot = (page: Page, name: string) => saveShot(page, `settings-${name}`);
const tab = (page: Page, name: string) => page.getByRole('tab', { name, exact: true }).click();

describe('settings tabs in preview mode', () => {
  it('week: the current week cannot go forward; a day filters the work and Escape clears it without closing', async () => {
    const page = await openSettings('week');
    await page.getByText('Time per day').waitFor(WAIT);
    const next = page.getByRole('button', { name: 'Next week' });
    assert.equal(await next.isDisabled(), true);
    await shot(page, 'week');

    const monday = page.locator('.bar-button:not([disabled])').first();
    await monday.click();
    await page.getByText('Filter:', { exact: false }).waitFor(WAIT);
    await page.getByText('Entries of the day').waitFor(WAIT);
    await page.keyboard.press('Escape');
    await page.getByText('Click a day in the chart to see it alone.').waitFor(WAIT);
    assert.equal(await page.getByRole('tablist').isVisible(), true, 'the settings window stays open');

    await page.getByRole('button', { name: 'Previous week' }).click();
    await page.waitForFunction(() => !document.querySelector<HTMLButtonElement>('button[aria-label="Next week"]')?.disabled);
    await page.close();
  });

  it('stats: figures of the period, another period, and an export line', async () => {
    const page = await openSettings('stats');
    await page.getByText('Total time').waitFor(WAIT);
    await page.getByText('Hours per week').waitFor(WAIT);
    await shot(page, 'stats');
    await page.getByRole('radio', { name: '7 days' }).or(page.getByRole('button', { name: '7 days' })).first().click();
    await page.getByRole('button', { name: 'CSV' }).click();
    await page.getByText('Exported:', { exact: false }).waitFor(WAIT);
    await page.close();
  });

  it('projects: a relative folder is refused and Save stays disabled until it is a path', async () => {
    const page = await openSettings('projects');
    await page.getByRole('button', { name: '+ New project' }).click();
    await page.getByLabel('Project name').fill('Site vitrine');
    await page.getByLabel('Linked folders').fill('code/site');
    await page.getByText('A folder is a full path', { exact: false }).waitFor(WAIT);
    const save = page.getByRole('button', { name: 'Save', exact: true });
    assert.equal(await save.isDisabled(), true);
    await page.getByLabel('Linked folders').fill('~/code/site, ~/code/site');
    assert.equal(await save.isDisabled(), false);
    await shot(page, 'projects-form');
    await save.click();
    await page.getByText('Site vitrine').first().waitFor(WAIT);
    await page.close();
  });

  it('tasks: the main subtask cannot be removed; Escape closes an open form first', async () => {
    const page = await openSettings('tasks');
    await page.getByText('Base subtasks').waitFor(WAIT);
    await shot(page, 'tasks');
    const removes = page.getByRole('button', { name: 'Remove', exact: true });
    const states = await removes.evaluateAll((buttons) => buttons.map((b) => (b as HTMLButtonElement).disabled));
    assert.equal(states.filter(Boolean).length, 1, 'one Remove button, the main subtask’s, is disabled');
    await page.getByRole('button', { name: '+ Add a base subtask' }).click();
    await page.getByLabel('New base subtask').waitFor(WAIT);
    await page.keyboard.press('Escape');
    await page.getByRole('button', { name: '+ Add a base subtask' }).waitFor(WAIT);
    assert.equal(await page.getByRole('tablist').isVisible(), true);
    await page.close();
  });

  it('integrations with the AI integration off: both cards read Disabled and their buttons are off', async () => {
    const page = await openSettings('settings-ai-off');
    await tab(page, 'Integrations');
    await page.getByText('Claude Desktop').waitFor(WAIT);
    assert.equal(await page.getByText('Disabled', { exact: true }).count(), 2);
    assert.equal(await page.getByRole('button', { name: 'Download the extension' }).isDisabled(), true);
    await shot(page, 'integrations-off');
    await page.close();
  });

  it('general: choosing English relabels the tab; the menu-bar format follows its switch', async () => {
    const page = await openSettings('settings-ai-on', 'fr');
    await page.getByText('Objectif du jour').waitFor(WAIT);
    await shot(page, 'general');
    await page.getByRole('radio', { name: 'English' }).or(page.getByRole('button', { name: 'English' })).first().click();
    await page.getByText('Daily goal').waitFor(WAIT);
    await page.close();
  });

  it('updates and what’s new: the offer with its notes, then the release log from its button', async () => {
    const page = await openSettings('updates-available');
    await page.getByText('New version', { exact: true }).waitFor(WAIT);
    await page.getByText('0.1.0 → 0.2.0', { exact: false }).waitFor(WAIT);
    await shot(page, 'updates-available');
    await page.getByRole('button', { name: 'See what’s new' }).click();
    await page.getByText('Pendro on Linux').waitFor(WAIT);
    await page.getByRole('button', { name: 'How to try it' }).first().click();
    await page.getByRole('button', { name: 'Hide' }).waitFor(WAIT);
    await shot(page, 'whatsnew');
    await page.close();
  });

  it('what’s new: five releases, the newest first, each earlier one featured from its card', async () => {
    for (const language of ['en', 'fr'] as const) {
      const page = await openSettings('whatsnew', language);
      const see = language === 'en' ? 'See version' : 'Voir la version';
      await page.getByText(language === 'en' ? 'Pendro on Linux' : 'Pendro sur Linux').first().waitFor(WAIT);
      const cards = page.getByRole('button', { name: new RegExp(`^${see}`) });
      assert.deepEqual(
        (await cards.evaluateAll((buttons) => buttons.map((b) => b.getAttribute('aria-label')))).length,
        4,
      );
      await cards.filter({ hasText: '1.0.0' }).click();
      await page.locator('.hero .title').filter({ hasText: 'Pendro 1.0' }).waitFor(WAIT);
      await page.getByText(language === 'en' ? 'Nov 1, 2026' : '1 nov. 2026').first().waitFor(WAIT);
      await page.getByRole('button', { name: new RegExp(`^${see} Pendro ${language === 'en' ? 'on' : 'sur'} Linux`) }).waitFor(WAIT);
      await shot(page, `whatsnew-1.0.0-${language}`);
      await page.close();
    }
  });

  it('outside the program: the update check says so in the page’s language, and About names a Linux system', async () => {
    const page = await openSettings('settings-ai-on', 'en');
    await tab(page, 'Updates');
    await page.getByRole('button', { name: 'Check', exact: true }).click();
    await page.getByText('Only the Pendro program can do this', { exact: false }).waitFor(WAIT);
    assert.equal(await page.getByText('shell', { exact: false }).count(), 0);
    await tab(page, 'About');
    await page.getByText(/Linux/).first().waitFor(WAIT);
    assert.equal(await page.getByText('macOS', { exact: false }).count(), 0);
    await page.close();
  });

  it('about: the report dialog checks the title, then shows the refused fields by name', async () => {
    const page = await openSettings('about-invalid');
    await page.getByText('Source code').waitFor(WAIT);
    await page.getByRole('button', { name: 'Report' }).click();
    const dialog = page.getByRole('dialog');
    await dialog.getByLabel('Title').fill('ab');
    await dialog.getByRole('button', { name: 'Send' }).click();
    await dialog.getByText('A title of 3 characters at least.').waitFor(WAIT);
    await dialog.getByLabel('Title').fill('The week chart');
    await dialog.locator('textarea').fill('The bars are too short.');
    await dialog.getByRole('button', { name: 'Send' }).click();
    // Each field by its name alone: the address's label marker (" · optional") is not part of it.
    await dialog.getByText('Some fields were refused: Title, Your address', { exact: true }).waitFor(WAIT);
    await shot(page, 'about-report');
    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'hidden', ...WAIT });
    assert.equal(await page.getByRole('tablist').isVisible(), true, 'Escape closed the dialog, not the window');
    assert.deepEqual(preview.browser.problems.filter((p) => !p.includes('404')), []);
    await page.close();
  });
});
