// The popover's start and switch forms in preview mode, in a real browser: a form opened for
// another action, or after the lot changed, begins from now, and what it then sends starts now.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import type { Page } from 'playwright-core';
import { shot, usePreview, WAIT } from './support/preview';

const preview = usePreview();

/** The page's clock minute, "HH:MM", read before and after a check that may straddle a minute. */
const pageMinute = (page: Page) =>
  page.evaluate(() => {
    const now = new Date();
    return `${String(now.getHours()).padStart(2, '0')}:${String(now.getMinutes()).padStart(2, '0')}`;
  });

/** What the form shows: its lot's name, its start and its end. */
async function formShows(page: Page) {
  return {
    name: await page.getByLabel('Nom', { exact: true }).first().inputValue(),
    start: await page.getByLabel('Début', { exact: true }).inputValue(),
    end: await page.getByLabel('Fin', { exact: true }).inputValue(),
  };
}

/** The form shows nothing typed and the start is the current minute. */
async function assertFromNow(page: Page, what: string) {
  const before = await pageMinute(page);
  const shown = await formShows(page);
  const after = await pageMinute(page);
  assert.deepEqual({ ...shown, start: [before, after].includes(shown.start) ? 'now' : shown.start }, { name: '', start: 'now', end: '' }, what);
}

/** Names a lot and switches to it; the new lot starts now, with no countdown. */
async function switchToNewLotNow(page: Page) {
  await page.getByLabel('Nom', { exact: true }).first().fill('Relecture');
  const before = await pageMinute(page);
  await page.getByRole('button', { name: 'Changer de lot', exact: true }).click();
  await page.getByText('Relecture', { exact: true }).first().waitFor(WAIT);
  const launched = (await page.locator('app-running-view').getByText(/^Lancé à/).first().textContent())?.trim() ?? '';
  const after = await pageMinute(page);
  assert.ok([`Lancé à ${before}`, `Lancé à ${after}`].includes(launched), `the switch starts now, not at a start typed before: ${launched}`);
  await page.getByText('1 lot en cours', { exact: true }).waitFor(WAIT);
}

describe('a form opened for another action, or after the lot changed, begins from now', () => {
  it('running: a start typed in the switch form and cancelled is not offered by the next Switch, which switches now', async () => {
    const page = await preview.browser.open('running');
    await page.getByRole('button', { name: 'Changer de lot', exact: true }).click();
    await page.getByLabel('Début', { exact: true }).fill('06:30');
    await page.getByRole('button', { name: 'Annuler', exact: true }).click();
    await page.getByRole('button', { name: 'Changer de lot', exact: true }).click();
    await page.getByText('Le début est l’heure qu’il est', { exact: false }).waitFor(WAIT);
    await assertFromNow(page, 'the switch form opened again');
    await switchToNewLotNow(page);
    await page.close();
  });

  it('idle: what the start form held is not the switch form’s once a recent lot is resumed', async () => {
    const page = await preview.browser.open('idle');
    await page.getByLabel('Nom', { exact: true }).first().fill('Foo');
    await page.getByLabel('Début', { exact: true }).fill('09:00');
    await page.getByLabel('Fin', { exact: true }).fill('18:30');
    await page.getByRole('button', { name: 'Lancer jusqu’à 18:30', exact: true }).waitFor(WAIT);
    await page.locator('app-start-view p-quick-resume button').first().click();
    await page.getByText('1 lot en cours', { exact: true }).waitFor(WAIT);
    await page.getByRole('button', { name: 'Changer de lot', exact: true }).click();
    await page.getByText('s’arrête au changement', { exact: false }).waitFor(WAIT);
    await assertFromNow(page, 'the switch form after the resumed lot');
    assert.equal(await page.getByRole('button', { name: /jusqu’à/ }).count(), 0, 'no end is offered from the start form');
    await shot(page, 'switch-form-from-now');
    await switchToNewLotNow(page);
    await page.close();
  });
});
