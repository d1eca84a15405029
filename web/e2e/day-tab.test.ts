// The settings window's Day tab in preview mode, in a real browser: the demo day, closing it, its dialogs.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import type { Page } from 'playwright-core';
import { suiteDate } from './support/clock';
import {
  assertBreaksStandOut, breakContrasts, breakFormTimes, BREAKS_SCENARIO, editableBreaks, INNER_BREAK, innerBreakOf, settledBreaks,
} from './support/day-breaks';
import {
  ADD_PRESSED_TWICE, comesUnder, DISABLED_ADD, disabledAddOutcome, entriesAdded, entryDialogOutcome, fillEntryDialog, FORGOTTEN_ENTRY,
  forgottenEntryPoint, middleOf,
} from './support/double-click';
import { cutTexts } from './support/in-page';
import { pageClock } from './support/midday';
import { openSettingsWindow, shot, usePreview, WAIT } from './support/preview';

const preview = usePreview();

const openDay = (scenario: string, language: 'fr' | 'en' = 'fr', prepare?: (page: Page) => Promise<void>): Promise<Page> =>
  openSettingsWindow(preview.browser, scenario, language, prepare);

describe('day tab in preview mode', () => {
  it('day: whatever the hour of the run, the page reads noon of the run’s zone and the demo day has its entries', async () => {
    const page = await openDay('day');
    await page.locator('.groups [data-key^="entry-"]').first().waitFor(WAIT);
    const clock = await page.evaluate(pageClock);
    assert.deepEqual({ hour: clock.hour, zone: clock.zone }, { hour: suiteDate().getHours(), zone: process.env['TZ'] });
    assert.ok(clock.hour >= 12 && clock.hour <= 13, `the run is at noon, not at ${clock.hour} h`);
    assert.equal(clock.lots, 2, 'the demo day lists the lot that runs and the one finished before it');
    await page.close();
  });

  it('day: the demo day with its goal, timeline and entries; Escape leaves the settings window', async () => {
    const page = await openDay('day');
    await page.getByRole('tab', { name: 'Journée', selected: true }).waitFor(WAIT);
    await page.getByRole('heading', { name: 'Journée' }).waitFor(WAIT);
    await page.getByRole('img', { name: /^Frise de la journée\. / }).waitFor(WAIT);
    await page.getByText('Ce que tu as fait').waitFor(WAIT);
    await page.getByRole('button', { name: 'Ajouter une entrée oubliée' }).waitFor(WAIT);
    await shot(page, 'settings-day');
    await page.keyboard.press('Escape');
    await page.getByRole('tablist').waitFor({ state: 'detached', ...WAIT });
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
    await dialog.getByText(/^30\u00a0min ajoutées à Réunion/).waitFor(WAIT);
    await dialog.getByLabel('Fin').fill('6h');
    await dialog.getByText('La fin doit venir après le début.').waitFor(WAIT);
    assert.equal(await dialog.getByRole('button', { name: /^Ajouter/ }).isDisabled(), true);
    await shot(page, 'settings-day-entry');
    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'detached', ...WAIT });
    await page.getByRole('tablist').waitFor(WAIT);
    await page.close();
  });

  it('day: “Add a forgotten entry” double-clicked where the backdrop comes: the dialog stays open, the caret in its first field, nothing selected', async () => {
    const page = await openDay(FORGOTTEN_ENTRY.scenario, 'en');
    await page.setViewportSize(FORGOTTEN_ENTRY.size);
    await page.locator('app-day-tab .groups > .row').first().waitFor(WAIT);
    const { x, y } = await page.evaluate(forgottenEntryPoint, FORGOTTEN_ENTRY.button);
    await page.waitForTimeout(300);
    await page.mouse.move(x, y);
    await page.mouse.down();
    await page.mouse.up();
    assert.ok(await page.evaluate(comesUnder, [x, y, FORGOTTEN_ENTRY.backdrop] as const), 'the dialog’s backdrop does not come under the pointer');
    // The engine counts it as the second of a pair, as it does a user's.
    await page.mouse.down({ clickCount: 2 });
    await page.mouse.up({ clickCount: 2 });
    await page.waitForTimeout(400);
    assert.deepEqual(await page.evaluate(entryDialogOutcome), FORGOTTEN_ENTRY.expected);
    await page.close();
  });

  it('day: the entry dialog’s Add pressed twice, 30 or 80 ms apart, adds one entry and refuses nothing', async () => {
    const page = await openDay(ADD_PRESSED_TWICE.scenario, 'en');
    await page.setViewportSize(ADD_PRESSED_TWICE.size);
    await page.locator('app-day-tab .groups > .row').first().waitFor(WAIT);
    const dialog = page.locator(ADD_PRESSED_TWICE.dialog);
    for (const { gap, name, start, end } of ADD_PRESSED_TWICE.cases) {
      await page.locator(ADD_PRESSED_TWICE.opener).click();
      await dialog.waitFor(WAIT);
      await page.evaluate(fillEntryDialog, [name, start, end] as const);
      const { x, y } = await page.evaluate(middleOf, ADD_PRESSED_TWICE.add);
      await page.mouse.move(x, y);
      await page.mouse.down();
      await page.mouse.up();
      await page.waitForTimeout(gap);
      await page.mouse.down({ clickCount: 2 });
      await page.mouse.up({ clickCount: 2 });
      await dialog.waitFor({ state: 'detached', ...WAIT });
      // A refused second add answers after the first one's dialog closed.
      await page.waitForTimeout(400);
    }
    assert.deepEqual(await page.evaluate(entriesAdded, ADD_PRESSED_TWICE.cases.map((c) => c.name)), ADD_PRESSED_TWICE.expected);
    await page.close();
  });

  it('day: the entry dialog’s Add double-clicked while the times make no span selects nothing', async () => {
    const page = await openDay(DISABLED_ADD.scenario, 'en');
    await page.setViewportSize(DISABLED_ADD.size);
    await page.locator('app-day-tab .groups > .row').first().waitFor(WAIT);
    await page.locator(ADD_PRESSED_TWICE.opener).click();
    await page.locator(ADD_PRESSED_TWICE.dialog).waitFor(WAIT);
    await page.evaluate(fillEntryDialog, DISABLED_ADD.entry);
    const { x, y } = await page.evaluate(middleOf, ADD_PRESSED_TWICE.add);
    await page.mouse.click(x, y, { clickCount: 2 });
    await page.waitForTimeout(300);
    assert.deepEqual(await page.evaluate(disabledAddOutcome), { refusal: DISABLED_ADD.refusal, disabled: true, selected: '' });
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
    await page.getByRole('region', { name: 'Lot en cours' }).waitFor({ state: 'detached', ...WAIT });
    await page.close();
  });

  it('day-break: closing half-way through a planned break ends the lot where the break began', async () => {
    // 12:30 on a Thursday: the lot has run since 09:00 and the break planned 12:00–13:00 is under way.
    const page = await openDay('day-break', 'fr', (p) => p.clock.setFixedTime(new Date(2026, 2, 26, 12, 30)));
    const total = page.locator('.overview .total .sr-only');
    await page.getByText('12:00 → 13:00 · planifiée').waitFor(WAIT);
    assert.equal(await total.textContent(), '3\u00a0h\u00a030', 'before closing the break so far still runs');
    await page.locator('footer').getByRole('button', { name: 'Clôturer la journée' }).click();
    const tile = (label: string) => page.locator('.tile', { hasText: label }).locator('.tile-value');
    // Before closing, the pane already shows, and offers to copy, what closing will store.
    await page.getByText('Prêt à coller').waitFor(WAIT);
    assert.equal(await tile('Fin').textContent(), '12:00');
    assert.equal(await tile('Chronométré').textContent(), '3\u00a0h\u00a000');
    assert.match((await page.locator('pre.summary').textContent()) ?? '', /Total : 3 h 00$/);
    await page.getByRole('main').getByRole('button', { name: 'Clôturer la journée', exact: true }).click();
    const confirm = page.getByRole('alertdialog');
    await confirm.getByText('Le lot en cours sera arrêté à 12:00, au début de la pause.', { exact: false }).waitFor(WAIT);
    await confirm.getByRole('button', { name: 'Clôturer', exact: true }).click();
    await page.getByRole('button', { name: 'C’est saisi' }).waitFor(WAIT);
    assert.equal(await tile('Fin').textContent(), '12:00');
    assert.equal(await tile('Chronométré').textContent(), '3\u00a0h\u00a000');
    await page.getByRole('button', { name: 'Retour à la liste de la journée' }).click();
    await page.getByText('09:00 → 12:00', { exact: false }).waitFor(WAIT);
    assert.equal(await total.textContent(), '3\u00a0h\u00a000');
    assert.equal(await page.getByText('planifiée', { exact: false }).count(), 0, 'the break is no longer planned');
    await page.close();
  });

  it('settings-ai-off: the Day tab reached from General shows today’s overview and its summary', async () => {
    const page = await openDay('settings-ai-off', 'en');
    await page.getByRole('tab', { name: 'General', selected: true }).waitFor(WAIT);
    await page.getByRole('tab', { name: 'Day' }).click();
    await page.getByText(/^of 7\s+h · \d+\s+%$/).waitFor(WAIT);
    await page.getByText('What you did').waitFor(WAIT);
    await page.getByRole('main').getByRole('button', { name: 'Copy the summary' }).waitFor(WAIT);
    assert.notEqual(await page.locator('.overview .tile strong').first().textContent(), '—');
    await page.close();
  });

  it('day: without a rounding step the closing pane says the sum matches, with figures that add up', async () => {
    const page = await openDay('day', 'en');
    // The running lot adds seconds that no minute line shows: the sum and the lines part by a few.
    await page.waitForTimeout(2_500);
    await page.locator('footer').getByRole('button', { name: 'Close the day' }).click();
    const check = page.locator('p.check');
    await check.waitFor(WAIT);
    const text = (await check.textContent())?.trim() ?? '';
    const m = /^Sum matches the bounds: (\d+)\u00a0h\u00a0(\d\d) − (\d+)\u00a0h\u00a0(\d\d) = (\d+)\u00a0h\u00a0(\d\d)$/.exec(text);
    assert.ok(m, text);
    const [span, pauses, total] = [1, 3, 5].map((i) => Number(m[i]) * 60 + Number(m[i + 1]));
    assert.equal(span - pauses, total);
    assert.equal(await page.locator('p.check.ok').count(), 1);
    await page.close();
  });

  it('day-short: an entry of 40 s opens its edit form without a refusal and takes a new note', async () => {
    const page = await openDay('day-short', 'en');
    const row = page.locator('.groups [data-key^="entry-"]').first();
    await row.hover();
    await row.locator('.tool.edit').click();
    const note = page.getByLabel('Comment');
    await note.waitFor(WAIT);
    assert.equal(await page.getByText('The end must come after the start.').count(), 0);
    await note.fill('Quick call');
    const save = page.getByRole('button', { name: 'Save', exact: true });
    assert.equal(await save.isDisabled(), false);
    await save.click();
    await page.getByText('Quick call').waitFor(WAIT);
    await page.close();
  });

  it('day-resumed: a break inside a paused and resumed lot is drawn over its bar, stands apart in every theme, and a click opens its form', async () => {
    const page = await openDay(BREAKS_SCENARIO, 'en');
    await page.locator('app-day-tab .groups > .row').first().waitFor(WAIT);
    const inner = innerBreakOf(await settledBreaks(() => page.evaluate(editableBreaks)));
    assertBreaksStandOut(await page.evaluate(breakContrasts));
    await shot(page, 'settings-day-breaks');
    await page.mouse.click(inner.x, inner.y);
    await page.locator('app-day-tab .pause-form').waitFor(WAIT);
    const [, from, to] = INNER_BREAK.exec(inner.title)!;
    assert.deepEqual(await page.evaluate(breakFormTimes), [from, to]);
    await page.close();
  });

  const breakQuestions = [
    { language: 'fr', ask: /^Supprimer cette pause\u00a0\? L’entrée d’avant, .+, court alors jusqu’à \d\d:\d\d et prend ses \d+\u00a0h\u00a0\d\d\./, buttons: /Supprimer|Annuler/ },
    { language: 'en', ask: /^Delete this break\? The entry before it, .+, then runs until \d\d:\d\d and takes its \d+\u00a0h\u00a0\d\d\./, buttons: /Delete|Cancel/ },
  ] as const;
  for (const { language, ask, buttons } of breakQuestions) {
    it(`day-resumed (${language}): deleting a break asks, on a line under it, which entry takes its time; its span and buttons stay whole, the two answers side by side under the question`, async () => {
      const page = await openDay(BREAKS_SCENARIO, language);
      const row = page.locator('app-day-tab .pauses > .row.pause').first();
      await row.hover();
      await row.locator('.tool.delete').click();
      await row.getByText(ask).waitFor(WAIT);
      await shot(page, `settings-day-break-delete-${language}`);
      const layout = await row.evaluate((el) => {
        const meta = el.querySelector<HTMLElement>('.meta')!;
        // The question's own text, wherever it is wrapped: every text of the question outside its buttons.
        const confirm = el.querySelector<HTMLElement>('.confirm')!;
        const walk = document.createTreeWalker(confirm, NodeFilter.SHOW_TEXT);
        const lines: DOMRect[] = [];
        for (let node = walk.nextNode(); node; node = walk.nextNode()) {
          if (node.textContent!.trim() === '' || node.parentElement!.closest('button')) continue;
          const range = document.createRange();
          range.selectNodeContents(node);
          lines.push(...range.getClientRects());
        }
        const question = { top: Math.min(...lines.map((r) => r.top)), bottom: Math.max(...lines.map((r) => r.bottom)) };
        const answers = [...confirm.querySelectorAll('button')].map((b) => b.getBoundingClientRect());
        return {
          spanWhole: meta.scrollWidth <= meta.clientWidth,
          askBelow: question.top >= meta.getBoundingClientRect().bottom - 1,
          answers: answers.length,
          answersUnderQuestion: answers.every((b) => b.top >= question.bottom - 1),
          answersOnOneLine: answers.every((b) => Math.abs(b.top - answers[0]!.top) < 2),
        };
      });
      assert.deepEqual(layout, { spanWhole: true, askBelow: true, answers: 2, answersUnderQuestion: true, answersOnOneLine: true });
      assert.deepEqual((await page.evaluate(cutTexts)).filter((text) => buttons.test(text)), []);
      await page.close();
    });
  }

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
