// Questions and dialogs over the settings in WebKitGTK: the report dialog reads whole at 640 px, and
// the quit question and the project question asked from the tray stand alone and centred.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { emitInPage } from './support/fake-shell';
import { cutTexts, quitDialogLayout } from './support/in-page';
import { checkQuitDialog, LANGUAGES, PROJECT_SWITCH_SHELL, QUIT_WIDTHS, SETTINGS_SHELL, SETTINGS_WINDOW } from './support/layout-cases';
import { useWebKit } from './support/webkit';

const webkit = useWebKit();

const SETTINGS_NARROW = { width: 640, height: 640 };
const SETTINGS = SETTINGS_WINDOW;

const settle = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

describe('questions and dialogs over the settings in WebKitGTK', () => {
  for (const language of LANGUAGES) {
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
    assert.equal(layout.parts[0]?.text, 'Arrêter le lot en cours\u00a0?');
    checkQuitDialog(layout, 'project question', 4);
    assert.deepEqual(await page.evaluate(cutTexts), []);
    await page.shot('layout-settings-project-switch');
  });
});
