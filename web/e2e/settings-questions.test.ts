// Questions and dialogs over the settings: the quit question and the project question asked from the
// tray stand alone and centred over the settings screen, and a modal dialog keeps the focus inside it.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import type { Page } from 'playwright-core';
import { emitShellEvent, installFakeShell } from './support/fake-shell';
import { cutTexts, quitDialogLayout } from './support/in-page';
import { checkQuitDialog, LANGUAGES, PROJECT_SWITCH_SHELL, QUIT_WIDTHS, SETTINGS_SHELL } from './support/layout-cases';
import { openSettingsAt, shot, usePreview, WAIT } from './support/preview';

const preview = usePreview();

const openSettings = (scenario: string, language: 'fr' | 'en', width: number): Promise<Page> =>
  openSettingsAt(preview.browser, scenario, language, width);

describe('the quit question over the settings screen', () => {
  for (const language of LANGUAGES) {
    it(`stands alone, 308 px wide and centred, at the default and a wide window (${language}); Escape takes it back`, async () => {
      const page = await preview.browser.open('idle', language, (p) => installFakeShell(p, SETTINGS_SHELL));
      await page.locator('.subtitle').first().waitFor(WAIT);
      await emitShellEvent(page, 'pendro://open-tab', 'general');
      await page.locator('app-chrono-band').waitFor(WAIT);
      await emitShellEvent(page, 'pendro://quit-requested');
      const dialog = page.getByRole('alertdialog');
      await dialog.waitFor(WAIT);
      for (const width of QUIT_WIDTHS) {
        await page.setViewportSize({ width, height: 640 });
        await page.waitForTimeout(300);
        checkQuitDialog(await page.evaluate(quitDialogLayout), `${width} px (${language})`);
        assert.deepEqual(await page.evaluate(cutTexts), [], `${width} px (${language})`);
        await shot(page, `layout-settings-quit-${width}-${language}`);
      }
      await page.keyboard.press('Escape');
      await page.getByRole('tablist').waitFor(WAIT);
      assert.equal(await dialog.count(), 0);
      await page.close();
    });
  }
});

describe('a project chosen in the tray while the lot runs, the settings screen showing', () => {
  it('is asked about at once, over the settings as the quit question is; Escape takes it back', async () => {
    const page = await preview.browser.open('idle', 'fr', (p) => installFakeShell(p, PROJECT_SWITCH_SHELL));
    await page.locator('.subtitle').first().waitFor(WAIT);
    await emitShellEvent(page, 'pendro://open-tab', 'general');
    await page.locator('app-chrono-band').waitFor(WAIT);
    await emitShellEvent(page, 'pendro://project-switch-requested', 2);
    const dialog = page.getByRole('alertdialog');
    await dialog.getByText('Arrêter le lot en cours\u00a0?').waitFor(WAIT);
    await dialog.getByText('Site vitrine', { exact: false }).waitFor(WAIT);
    await page.setViewportSize({ width: 760, height: 640 });
    await page.waitForTimeout(300);
    checkQuitDialog(await page.evaluate(quitDialogLayout), 'project question', 4);
    assert.deepEqual(await page.evaluate(cutTexts), []);
    await shot(page, 'layout-settings-project-switch');
    await page.keyboard.press('Escape');
    await page.getByRole('tablist').waitFor(WAIT);
    assert.equal(await dialog.count(), 0);
    await page.close();
  });
});

describe('modal dialogs keep the focus', () => {
  it('quit: Tab from the last button comes back to the first, Shift+Tab goes round the other way', async () => {
    const page = await preview.browser.open('quit');
    const dialog = page.getByRole('alertdialog');
    await dialog.getByRole('button', { name: 'Annuler', exact: true }).waitFor(WAIT);
    await page.waitForTimeout(200);
    const focused = () => page.evaluate(() => document.activeElement?.textContent?.trim() ?? '');
    assert.equal(await focused(), 'Annuler');
    await page.keyboard.press('Tab');
    assert.equal(await focused(), 'Arrêter le lot et quitter');
    await page.keyboard.press('Shift+Tab');
    assert.equal(await focused(), 'Annuler');
    await page.keyboard.press('Shift+Tab');
    assert.equal(await focused(), 'Quitter, garder le chrono');
    await page.close();
  });

  it('the report dialog: Tab past its last control stays inside it', async () => {
    const page = await openSettings('about', 'en', 760);
    await page.getByRole('button', { name: 'Report' }).click();
    const dialog = page.getByRole('dialog');
    await dialog.getByLabel('Title').waitFor(WAIT);
    await page.waitForTimeout(500);
    assert.deepEqual(await page.evaluate(cutTexts), []);
    for (let i = 0; i < 12; i++) {
      await page.keyboard.press('Tab');
      assert.ok(await page.evaluate(() => !!document.activeElement?.closest('dialog')), `Tab ${i + 1} left the dialog`);
    }
    await page.close();
  });
});
