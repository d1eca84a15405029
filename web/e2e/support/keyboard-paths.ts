// Paths a user walks with the keyboard alone, written once for both engines (see keyboard.ts).
import assert from 'node:assert/strict';
import { focusedName, KeyPage, tabTo } from './keyboard';

const settle = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

const DAY = {
  fr: { edit: /^Modifier (?!la pause)/, cancel: 'Annuler', confirm: 'Supprimer', add: 'Ajouter une entrée oubliée' },
  en: { edit: /^Edit (?!the break)/, cancel: 'Cancel', confirm: 'Delete', add: 'Add a forgotten entry' },
} as const;

const WEEK = {
  fr: { prev: 'Semaine précédente', next: 'Semaine suivante' },
  en: { prev: 'Previous week', next: 'Next week' },
} as const;

/** Where the focus is: in which part of the Day tab, and on what kind of control. Runs in the page. */
function focusPlace(): { inForm: boolean; inConfirm: boolean; input: boolean; inRow: boolean; inDialog: boolean } {
  const el = document.activeElement;
  return {
    inForm: !!el?.closest('.groups .form'),
    inConfirm: !!el?.closest('.confirm'),
    input: el?.tagName === 'INPUT',
    inRow: !!el?.closest('.groups .row'),
    inDialog: !!el?.closest('[role="dialog"]'),
  };
}

const entryRows = () => document.querySelectorAll('.groups [data-key^="entry-"]').length;

/**
 * The Day tab (already open): an entry's tools are reached with Tab; its edit form and its delete
 * question take the focus and give it back to the tool that opened them; a deleted entry leaves the
 * focus on the next row; "Add a forgotten entry" gets the focus back when its dialog closes.
 */
export async function dayRowsByKeyboard(page: KeyPage, language: 'fr' | 'en'): Promise<void> {
  const t = DAY[language];
  const edit = await tabTo(page, t.edit);
  await page.press('Enter');
  await settle(200);
  assert.deepEqual(await page.evaluate(focusPlace, undefined), { inForm: true, inConfirm: false, input: true, inRow: false, inDialog: false }, 'the edit form takes the caret');
  await page.press('Escape');
  await settle(200);
  assert.equal(await page.evaluate(focusedName, undefined), edit, 'Escape gives the focus back to the edit tool');

  await page.press('Tab');
  const remove = await page.evaluate(focusedName, undefined);
  assert.match(remove, language === 'fr' ? /^Supprimer / : /^Delete /);
  await page.press('Enter');
  await settle(200);
  assert.equal(await page.evaluate(focusedName, undefined), t.cancel, 'the delete question opens on Cancel');
  await page.press('Escape');
  await settle(200);
  assert.equal(await page.evaluate(focusedName, undefined), remove, 'Escape gives the focus back to the delete tool');

  const before = await page.evaluate(entryRows, undefined);
  await page.press('Enter');
  await settle(200);
  await page.press('Shift+Tab');
  assert.equal(await page.evaluate(focusedName, undefined), t.confirm);
  await page.press('Enter');
  await settle(500);
  assert.equal(await page.evaluate(entryRows, undefined), before - 1, 'the entry is deleted');
  const place = await page.evaluate(focusPlace, undefined);
  const where = await page.evaluate(() => document.activeElement?.outerHTML.slice(0, 160) ?? '', undefined);
  assert.ok(place.inRow && (await page.evaluate(focusedName, undefined)) !== '', `the focus stays among the rows, not on the page (${where})`);

  await tabTo(page, new RegExp(`^${t.add}$`));
  await page.press('Enter');
  await settle(300);
  assert.equal((await page.evaluate(focusPlace, undefined)).inDialog, true, 'the dialog takes the focus');
  await page.press('Escape');
  await settle(300);
  assert.equal(await page.evaluate(focusedName, undefined), t.add, 'closing the dialog gives the focus back to its button');
}

/** Whether the week button of that name is disabled. Runs in the page. */
function weekButtonDisabled(name: string): boolean {
  return !!document.querySelector<HTMLButtonElement>(`[aria-label="${name}"]`)?.disabled;
}

/**
 * The Week tab (already open on the current week): Enter on "previous week" three times, without
 * waiting for each week, steps three weeks back with the focus kept on the button; "next week"
 * then takes exactly three presses back to the current week, where it is disabled and the focus
 * goes to "previous week".
 */
export async function weekStepsByKeyboard(page: KeyPage, language: 'fr' | 'en'): Promise<void> {
  const t = WEEK[language];
  await tabTo(page, new RegExp(`^${t.prev}$`));
  for (let i = 0; i < 3; i++) {
    await page.press('Enter');
    assert.equal(await page.evaluate(focusedName, undefined), t.prev, `press ${i + 1} keeps the focus`);
  }
  await settle(600);
  assert.equal(await page.evaluate(focusedName, undefined), t.prev, 'the focus stays once the week is loaded');
  await tabTo(page, new RegExp(`^${t.next}$`), 3);
  for (let i = 0; i < 3; i++) {
    assert.equal(await page.evaluate(weekButtonDisabled, t.next), false, `${i} weeks forward: not yet the current week`);
    await page.press('Enter');
    await settle(400);
  }
  assert.equal(await page.evaluate(weekButtonDisabled, t.next), true, 'three weeks forward: the current week again');
  assert.equal(await page.evaluate(focusedName, undefined), t.prev, 'the focus moved to the enabled button beside');
}
