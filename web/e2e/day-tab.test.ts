// The settings window's Day tab in preview mode, in a real browser: the demo day, closing it, its dialogs.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import type { Page } from 'playwright-core';
import { openSettingsWindow, shot, usePreview, WAIT } from './support/preview';

const preview = usePreview();

const openDay = (scenario: string, language: 'fr' | 'en' = 'fr', prepare?: (page: Page) => Promise<void>): Promise<Page> =>
  openSettingsWindow(preview.browser, scenario, language, prepare);

describe('day tab in preview mode', () => {
  it('day: the demo day with its goal, timeline and entries; Escape leaves the settings window', async () => {
    const page = await openDay('day');
    await page.getByRole('tab', { name: 'Journée', selected: true }).waitFor(WAIT);
    await page.getByRole('heading', { name: 'Journée' }).waitFor(WAIT);
    await page.getByRole('img', { name: /^Frise de la journée\. / }).waitFor(WAIT);
    await page.getByText('Ce que tu as fait').waitFor(WAIT);
    await page.getByRole('button', { name: 'Ajouter une entrée oubliée' }).waitFor(WAIT);
    await shot(page, 'settings-day');
    await page.keyboard.press('Escape');
    await page.getByRole('tablist').waitFor({ state: 'detached', timeout: 5_000 });
    await page.close();
  });

  it('day: the entry dialog previews the length and refuses an end before the start', async () => {
    const page = await openDay('day');
    await page.getByRole('button', { name: 'Ajouter une entrée oubliée' }).click();
    const dialog = page.getByRole('dialog');
    await dialog.getByRole('heading', { name: 'Ajouter une entrée' }).waitFor(WAIT);
    await dialog.getByLabel('Nom', { exact: true }).first().fill('Réunion');
    await dialog.getByLabel('Début').fill('6h');
    await dialog.getByLabel('Fin').fill('6h30');
    await dialog.getByText(/^30 min ajoutées à Réunion/).waitFor(WAIT);
    await dialog.getByLabel('Fin').fill('6h');
    await dialog.getByText('La fin doit venir après le début.').waitFor(WAIT);
    assert.equal(await dialog.getByRole('button', { name: /^Ajouter/ }).isDisabled(), true);
    await shot(page, 'settings-day-entry');
    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'detached', timeout: 5_000 });
    await page.getByRole('tablist').waitFor(WAIT);
    await page.close();
  });

  it('day: closing from the running-lot band warns that the lot stops, then moves to “Entered”', async () => {
    const page = await openDay('day');
    await page.getByRole('region', { name: 'Lot en cours' }).getByRole('button', { name: 'Clôturer la journée' }).click();
    await page.getByText('Prêt à coller').waitFor(WAIT);
    await page.getByRole('main').getByRole('button', { name: 'Clôturer la journée', exact: true }).click();
    const confirm = page.getByRole('alertdialog');
    await confirm.getByText('Le lot en cours sera arrêté maintenant.', { exact: false }).waitFor(WAIT);
    await shot(page, 'settings-day-close-confirm');
    await confirm.getByRole('button', { name: 'Clôturer', exact: true }).click();
    await page.getByRole('button', { name: 'C’est saisi' }).waitFor(WAIT);
    await page.getByRole('region', { name: 'Lot en cours' }).waitFor({ state: 'detached', timeout: 5_000 });
    await page.close();
  });

  it('day-break: closing half-way through a planned break ends the lot where the break began', async () => {
    // 12:30 on a Thursday: the lot has run since 09:00 and the break planned 12:00–13:00 is under way.
    const page = await openDay('day-break', 'fr', (p) => p.clock.setFixedTime(new Date(2026, 2, 26, 12, 30)));
    const total = page.locator('.overview .total .sr-only');
    await page.getByText('12:00 → 13:00 · planifiée').waitFor(WAIT);
    assert.equal(await total.textContent(), '3 h 30', 'before closing the break so far still runs');
    await page.locator('footer').getByRole('button', { name: 'Clôturer la journée' }).click();
    await page.getByRole('main').getByRole('button', { name: 'Clôturer la journée', exact: true }).click();
    const confirm = page.getByRole('alertdialog');
    await confirm.getByText('Le lot en cours sera arrêté maintenant.', { exact: false }).waitFor(WAIT);
    await confirm.getByRole('button', { name: 'Clôturer', exact: true }).click();
    await page.getByRole('button', { name: 'C’est saisi' }).waitFor(WAIT);
    const tile = (label: string) => page.locator('.tile', { hasText: label }).locator('.tile-value');
    assert.equal(await tile('Fin').textContent(), '12:00');
    assert.equal(await tile('Chronométré').textContent(), '3 h 00');
    await page.getByRole('button', { name: 'Retour à la liste de la journée' }).click();
    await page.getByText('09:00 → 12:00', { exact: false }).waitFor(WAIT);
    assert.equal(await total.textContent(), '3 h 00');
    assert.equal(await page.getByText('planifiée', { exact: false }).count(), 0, 'the break is no longer planned');
    await page.close();
  });

  it('day-closed: the closing pane offers “Entered” and the ready summary', async () => {
    const page = await openDay('day-closed');
    await page.getByRole('button', { name: 'Récapitulatif' }).click();
    await page.getByText('Prêt à coller').waitFor(WAIT);
    await page.getByRole('button', { name: 'C’est saisi' }).waitFor(WAIT);
    await shot(page, 'settings-day-closed');
    await page.getByRole('button', { name: 'C’est saisi' }).click();
    await page.getByText('Saisie faite').waitFor(WAIT);
    await page.close();
  });

  it('day-empty: nothing to summarise and no close button', async () => {
    const page = await openDay('day-empty', 'en');
    await page.getByText('No entry today yet.').waitFor(WAIT);
    await page.getByRole('button', { name: 'Close the day' }).click();
    await page.getByText('Nothing to summarize: no entry today.').waitFor(WAIT);
    assert.equal(await page.getByRole('button', { name: 'Close the day' }).count(), 0);
    await page.close();
  });

  it('leaves no console error', () => {
    assert.deepEqual(preview.browser.problems, []);
  });
});
