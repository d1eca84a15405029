// Lines that a settings control or the native side's answer adds (a path, a failure, a key the
// desktop keeps) in Chromium: brought into view, and saying what the native side said.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { emitShellEvent, installFakeShell } from './support/fake-shell';
import { cutTexts } from './support/in-page';
import { openSettingsWindow, shot, usePreview, WAIT } from './support/preview';
import { lineInView, LINK_REFUSED, LINK_REFUSING_SHELL, scrollPanelToBottom, SUPER_KEPT_SAID, superKeptShell } from './support/settings-lines';

const preview = usePreview();

describe('lines added by settings controls', () => {
  it('general at 760 × 640, scrolled to the bottom: the database line comes into view', async () => {
    const page = await openSettingsWindow(preview.browser, 'settings-ai-off', 'en');
    await page.setViewportSize({ width: 760, height: 640 });
    const button = page.getByRole('button', { name: 'Show in the file manager' });
    await button.waitFor(WAIT);
    await page.evaluate(scrollPanelToBottom);
    await button.click();
    await page.locator('.panel .mono.path').waitFor(WAIT);
    await page.waitForFunction(lineInView, '.panel .mono.path', WAIT);
    await page.close();
  });

  it('about: a link that could not open gives the reason the native side sent', async () => {
    const page = await preview.browser.open('idle', 'en', (p) => installFakeShell(p, LINK_REFUSING_SHELL));
    await page.locator('.subtitle').first().waitFor(WAIT);
    await emitShellEvent(page, 'pendro://open-tab', 'projects');
    await page.setViewportSize({ width: 760, height: 640 });
    await page.getByRole('tab', { name: 'About' }).click();
    await page.getByRole('button', { name: 'Open', exact: true }).first().click();
    await page.getByText(LINK_REFUSED).waitFor(WAIT);
    assert.equal(await page.getByText('Try again', { exact: false }).count(), 0);
    await page.close();
  });

  for (const [language, tab] of [
    ['en', 'Shortcuts'],
    ['fr', 'Raccourcis'],
  ] as const) {
    it(`shortcuts (${language}): where the desktop keeps Super, the chord's row says so and gives the command that frees it`, async () => {
      const said = SUPER_KEPT_SAID[language].left;
      const page = await preview.browser.open('idle', language, (p) => installFakeShell(p, superKeptShell('left')));
      await page.locator('.subtitle').first().waitFor(WAIT);
      await emitShellEvent(page, 'pendro://open-tab', 'projects');
      await page.setViewportSize({ width: 760, height: 640 });
      await page.getByRole('tab', { name: tab, exact: true }).click();
      await page.getByText(said, { exact: false }).waitFor(WAIT);
      const command = page.locator('.panel .mono.path');
      assert.equal(await command.textContent(), "gsettings set org.gnome.mutter overlay-key ''");
      await page.waitForFunction(lineInView, '.panel .mono.path', WAIT);
      assert.equal(await command.evaluate((line) => getComputedStyle(line).userSelect), 'text', 'the command can be copied');
      await shot(page, `settings-shortcuts-super-kept-${language}`);
      // The settings window's narrowest width still shows the whole command.
      await page.setViewportSize({ width: 640, height: 640 });
      await page.waitForTimeout(300);
      assert.deepEqual(await page.evaluate(cutTexts), [], `at 640 px (${language})`);
      await page.close();
    });
  }

  it('leaves no console error', () => {
    assert.deepEqual(preview.browser.problems, []);
  });
});
