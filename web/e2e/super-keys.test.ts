// The Shortcuts tab where the desktop keeps the right Super key rather than the left one, in
// Chromium: the hint names the key kept and the one that works, whole at the settings window's
// narrowest width.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { emitShellEvent, installFakeShell } from './support/fake-shell';
import { cutTexts } from './support/in-page';
import { shot, usePreview, WAIT } from './support/preview';
import { SUPER_KEPT_SAID, superKeptShell } from './support/settings-lines';

const preview = usePreview();

describe('the Super key the desktop keeps', () => {
  for (const [language, tab] of [
    ['en', 'Shortcuts'],
    ['fr', 'Raccourcis'],
  ] as const) {
    it(`shortcuts (${language}): the right key kept, the hint says so and that the left one works`, async () => {
      const page = await preview.browser.open('idle', language, (p) => installFakeShell(p, superKeptShell('right')));
      await page.locator('.subtitle').first().waitFor(WAIT);
      await emitShellEvent(page, 'pendro://open-tab', 'projects');
      await page.setViewportSize({ width: 640, height: 640 });
      await page.getByRole('tab', { name: tab, exact: true }).click();
      await page.getByText(SUPER_KEPT_SAID[language].right, { exact: false }).waitFor(WAIT);
      assert.equal(await page.getByText(SUPER_KEPT_SAID[language].left, { exact: false }).count(), 0);
      assert.equal(await page.locator('.panel .mono.path').textContent(), "gsettings set org.gnome.mutter overlay-key ''");
      await page.waitForTimeout(300);
      assert.deepEqual(await page.evaluate(cutTexts), [], `at 640 px (${language})`);
      await shot(page, `settings-shortcuts-right-super-kept-${language}`);
      await page.close();
    });
  }

  it('leaves no console error', () => {
    assert.deepEqual(preview.browser.problems, []);
  });
});
