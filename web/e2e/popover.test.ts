// The popover in preview mode, in a real browser: each scenario's texts and behaviour.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import type { Page } from 'playwright-core';
import { emitShellEvent, installFakeShell, shellCalls } from './support/fake-shell';
import { shot, usePreview, WAIT } from './support/preview';

const preview = usePreview();

const subtitle = (page: Page, text: string) => page.getByText(text, { exact: false }).first().waitFor(WAIT);

describe('popover in preview mode', () => {
  it('paused: shows the paused lot with its frozen time, then resumes', async () => {
    const page = await preview.browser.open('paused');
    await subtitle(page, 'lot en pause');
    await page.getByText('00:42:13').first().waitFor(WAIT);
    await page.waitForTimeout(1_200);
    assert.equal(await page.getByText('00:42:13').first().isVisible(), true, 'the paused clock does not move');
    await page.getByText('En pause depuis', { exact: false }).first().waitFor(WAIT);
    await shot(page, 'paused');
    await page.getByRole('button', { name: 'Reprendre', exact: true }).click();
    await subtitle(page, '1 lot en cours');
    await page.getByRole('button', { name: 'Pause', exact: true }).waitFor(WAIT);
    await page.close();
  });

  it('quit: the dialog asks a quarter of a second after start, focused on Cancel; Escape dismisses it', async () => {
    const page = await preview.browser.open('quit');
    const dialog = page.getByRole('alertdialog');
    await dialog.getByText('Quitter Pendro\u00a0?').waitFor(WAIT);
    await dialog.getByText('Un lot est en cours\u00a0:', { exact: false }).waitFor(WAIT);
    for (const label of ['Arrêter le lot et quitter', 'Quitter, garder le chrono', 'Annuler']) {
      await dialog.getByRole('button', { name: label, exact: true }).waitFor(WAIT);
    }
    await shot(page, 'quit');
    const focused = await page.evaluate(() => document.activeElement?.textContent?.trim() ?? '');
    assert.match(focused, /Annuler/);
    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'detached', ...WAIT });
    await subtitle(page, '1 lot en cours');
    await page.close();
  });

  it('project switch while running: the list shows folders from home, asks first, then stops the lot and changes project', async () => {
    const page = await preview.browser.open('projects-picker-running');
    await subtitle(page, '1 lot en cours');
    await page.getByRole('button', { name: /Choisir le projet/ }).click();
    await page.getByRole('option', { name: /Interne/ }).waitFor(WAIT);
    assert.deepEqual(await page.locator('[role="option"] .folder').allTextContents(), ['~/code/boutique', '~/code/mobile', 'Sans dossier lié', 'Réglages › Projets']);
    await page.getByRole('option', { name: /Application mobile/ }).click();
    const dialog = page.getByRole('alertdialog');
    await dialog.getByText('Arrêter le lot en cours\u00a0?').waitFor(WAIT);
    await dialog.getByText('Pour passer sur Application mobile', { exact: false }).waitFor(WAIT);
    await shot(page, 'project-switch');
    await dialog.getByRole('button', { name: 'Arrêter et changer', exact: true }).click();
    await dialog.waitFor({ state: 'detached', ...WAIT });
    await subtitle(page, 'rien en cours');
    await page.getByRole('button', { name: /Choisir le projet\s: Application mobile/ }).waitFor(WAIT);
    await page.close();
  });

  it('project switch while running: Cancel keeps the lot and the project', async () => {
    const page = await preview.browser.open('projects-picker-running');
    await page.getByRole('button', { name: /Choisir le projet/ }).click();
    await page.getByRole('option', { name: /Interne/ }).click();
    const dialog = page.getByRole('alertdialog');
    await dialog.getByRole('button', { name: 'Annuler', exact: true }).click();
    await dialog.waitFor({ state: 'detached', ...WAIT });
    await subtitle(page, '1 lot en cours');
    await page.getByRole('button', { name: /Choisir le projet\s: Mon projet/ }).waitFor(WAIT);
    await page.close();
  });

  it('locked database: the first action greys the popover with the busy-database error and Retry', async () => {
    const page = await preview.browser.open('error-locked');
    await subtitle(page, '1 lot en cours');
    await page.getByRole('button', { name: 'Pause', exact: true }).click();
    await page.getByText('La base de Pendro est occupée', { exact: false }).first().waitFor(WAIT);
    await page.getByRole('button', { name: 'Réessayer', exact: true }).waitFor(WAIT);
    assert.ok((await page.locator('[inert]').count()) > 0, 'the main area no longer takes input');
    await shot(page, 'error-locked');
    await page.getByRole('button', { name: 'Réessayer', exact: true }).click();
    await page.waitForTimeout(400);
    await page.getByText('La base de Pendro est occupée', { exact: false }).first().waitFor(WAIT);
    await page.close();
  });

  it('countdown ringing: shows the time over, and + 15 min moves the end', async () => {
    const page = await preview.browser.open('timer-ringing');
    await subtitle(page, 'fin atteinte');
    await page.getByText('La minuterie est terminée').waitFor(WAIT);
    await page.getByText(/^\+00:3\d$/).first().waitFor(WAIT);
    await shot(page, 'timer-ringing');
    await page.getByRole('button', { name: 'Prolonger de 15 minutes' }).click();
    await subtitle(page, 'minuterie en cours');
    assert.equal(await page.getByText('La minuterie est terminée').count(), 0);
    await page.close();
  });

  it('speaks English when chosen, and declares the page English', async () => {
    const page = await preview.browser.open('idle', 'en');
    await subtitle(page, 'nothing running');
    assert.equal(await page.evaluate(() => document.documentElement.lang), 'en');
    await shot(page, 'idle-en');
    await page.close();
  });

  it('idle: a lot started from the form runs, and the form is emptied', async () => {
    const page = await preview.browser.open('idle');
    await subtitle(page, 'rien en cours');
    await page.getByLabel('Nom', { exact: true }).first().fill('Atelier UX');
    await page.getByRole('button', { name: /^Lancer/ }).first().click();
    await subtitle(page, '1 lot en cours');
    await page.getByText('Atelier UX').first().waitFor(WAIT);
    await page.getByRole('button', { name: 'Arrêter' }).first().click();
    await subtitle(page, 'rien en cours');
    assert.equal(await page.getByLabel('Nom', { exact: true }).first().inputValue(), '');
    await page.close();
  });

  const SCENARIO_TEXTS: [string, string[]][] = [
    ['permissions', ['Trois autorisations pour que Pendro reste discret.']],
    ['running', ['1 lot en cours', 'Refonte du tunnel de commande']],
    ['switching', ['Lancer un lot']],
    ['no-id', ['1 lot en cours', 'Veille technique']],
    ['long-names', ['Lancé par Claude Desktop']],
    ['long-day', ['1 lot en cours']],
    ['many-recents', ['rien en cours']],
    ['no-recent', ['rien en cours']],
    ['claude-launched', ['Lancé par Claude Code']],
    ['timer-running', ['minuterie en cours']],
    ['projects-picker', ['PROJET', 'Mon projet']],
    ['project-startup', ['Sur quel projet travailles-tu\u00a0?', 'Continuer sur Mon projet']],
    ['project-startup-site', ['Continuer sur Boutique en ligne']],
  ];
  for (const [scenario, texts] of SCENARIO_TEXTS) {
    it(`${scenario}: shows its situation`, async () => {
      const page = await preview.browser.open(scenario);
      for (const text of texts) await page.getByText(text, { exact: false }).first().waitFor(WAIT);
      await page.close();
    });
  }

  it('timer-launch: opens on a filled start form that ends in an hour', async () => {
    const page = await preview.browser.open('timer-launch');
    await page.getByLabel('ID', { exact: true }).first().waitFor(WAIT);
    assert.equal(await page.getByLabel('ID', { exact: true }).first().inputValue(), '4821910288');
    await page.getByRole('button', { name: /^Lancer jusqu’à \d\d:\d\d/ }).waitFor(WAIT);
    await page.close();
  });

  // Alpha ran 15:30:20–16:16:06; at 16:30 a start typed at 13:30 is refused. The start the refusal
  // offers is typed as it reads, and the lot starts then.
  for (const [lang, words] of [
    ['en', { name: 'Name', start: 'Start', launch: 'Start', stop: /^Stop/, running: '1 lot running', idle: 'nothing running', offer: /from (\d\d:\d\d)\.$/ }],
    ['fr', { name: 'Nom', start: 'Début', launch: 'Lancer', stop: /^Arrêter/, running: '1 lot en cours', idle: 'rien en cours', offer: /à partir de (\d\d:\d\d)\.$/ }],
  ] as const) {
    it(`no-recent: a start refused inside an entry that ends with seconds is offered a minute the field takes, and starts (${lang})`, async () => {
      const at = (h: number, m: number, s = 0) => new Date(2026, 2, 26, h, m, s);
      const page = await preview.browser.open('no-recent', lang, (p) => p.clock.setFixedTime(at(15, 30, 20)));
      const launch = page.getByRole('button', { name: words.launch, exact: true });
      const startField = page.getByLabel(words.start, { exact: true }).first();
      await page.getByLabel(words.name, { exact: true }).first().fill('Alpha');
      await launch.click();
      await subtitle(page, words.running);
      await page.clock.setFixedTime(at(16, 16, 6));
      await page.getByRole('button', { name: words.stop }).click();
      await subtitle(page, words.idle);
      await page.clock.setFixedTime(at(16, 30));
      await page.getByLabel(words.name, { exact: true }).first().fill('Zeta');
      await startField.fill('13:30');
      await launch.click();
      const refusal = page.getByText(words.offer).first();
      await refusal.waitFor(WAIT);
      const offered = words.offer.exec((await refusal.textContent())!.trim())?.[1];
      assert.equal(offered, '16:17');
      await startField.fill(offered!);
      await launch.click();
      await subtitle(page, words.running);
      await page.close();
    });
  }

  it('newer database: the first action shows the newer-version error', async () => {
    const page = await preview.browser.open('error-newer');
    await page.getByRole('button', { name: 'Pause', exact: true }).click();
    await page.getByText('version plus récente de Pendro', { exact: false }).first().waitFor(WAIT);
    await page.close();
  });

  it('inside the shell: ignores the scenario, names the commands and follows the native events', async () => {
    const page = await preview.browser.open('paused', 'fr', installFakeShell);
    await subtitle(page, '1 lot en cours');
    await page.getByText('Portail fournisseurs').first().waitFor(WAIT);
    await page.waitForTimeout(300);
    const calls = await shellCalls(page);
    const named = (cmd: string) => calls.filter((call) => call.cmd === cmd);
    assert.equal(named('close_settings').length, 1);
    assert.deepEqual(named('tray_language')[0]?.args, { code: 'fr' });
    assert.match(String(named('set_window_background')[0]?.args['color']), /^#[0-9a-fA-F]{3,6}$/);
    assert.deepEqual(named('settings_snapshot')[0]?.args, { scope: 'values' });
    assert.ok(named('plugin:app|version').length === 1);
    await page.getByRole('button', { name: 'Pause', exact: true }).click();
    await page.waitForTimeout(200);
    assert.deepEqual((await shellCalls(page)).filter((call) => call.cmd === 'pause').map((call) => call.args), [{}]);
    await emitShellEvent(page, 'pendro://quit-requested');
    const dialog = page.getByRole('alertdialog');
    await dialog.getByText('Quitter Pendro\u00a0?').waitFor(WAIT);
    await dialog.getByRole('button', { name: 'Arrêter le lot et quitter', exact: true }).click();
    await page.waitForTimeout(200);
    assert.deepEqual((await shellCalls(page)).filter((call) => call.cmd === 'quit').map((call) => call.args), [{ stop_lot: true }]);
    await page.close();
  });

  it('loads only its own files, with no inline script and no remote origin', async () => {
    assert.deepEqual(preview.browser.foreign, []);
    assert.deepEqual(
      preview.browser.problems.filter((p) => /Content Security Policy|Refused to/i.test(p)),
      [],
    );
    assert.ok(!preview.server.requested.includes('/assets/changelog.en.json'));
  });
});
