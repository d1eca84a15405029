// The page while its window is hidden: the clock stops and the program is asked nothing, and both
// come back at once on return.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import type { Page } from 'playwright-core';
import { installFakeShell, shellCalls } from './support/fake-shell';
import { usePreview, WAIT } from './support/preview';

const preview = usePreview();

describe('the page while hidden', () => {
  const setHidden = (page: Page, hidden: boolean) =>
    page.evaluate((h) => {
      Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);

  it('stops the clock while hidden and shows the right time at once on return', async () => {
    const page = await preview.browser.open('running');
    const clock = page.locator('p-roll .sr-only').first();
    await clock.waitFor({ state: 'attached', ...WAIT });
    await page.waitForTimeout(300);
    await setHidden(page, true);
    const before = (await clock.textContent())!;
    await page.waitForTimeout(2_300);
    assert.equal(await clock.textContent(), before, 'the clock did not move while hidden');
    await setHidden(page, false);
    await page.waitForTimeout(150);
    const seconds = (text: string) => text.split(':').reduce((sum, part) => sum * 60 + Number(part), 0);
    assert.ok(seconds((await clock.textContent())!) - seconds(before) >= 2, 'the clock caught up on return');
    await page.close();
  });

  it('asks the program nothing while hidden, and reloads once on return', async () => {
    const page = await preview.browser.open('running', 'fr', installFakeShell);
    await page.getByText('Portail fournisseurs').first().waitFor(WAIT);
    await page.waitForTimeout(300);
    await setHidden(page, true);
    const calls = (await shellCalls(page)).length;
    await page.waitForTimeout(2_300);
    assert.equal((await shellCalls(page)).length, calls, 'nothing was asked while hidden');
    await setHidden(page, false);
    await page.waitForTimeout(300);
    assert.deepEqual((await shellCalls(page)).slice(calls).map((c) => c.cmd), ['snapshot']);
    await page.close();
  });
});
