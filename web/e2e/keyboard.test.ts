// The keyboard alone, as a user who cannot or will not use a pointer: every action reached, the
// focus where the next key belongs. The walks through the views and the focus ring's own checks are
// in focus-walks.test.ts and focus-ring.test.ts.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import type { Page } from 'playwright-core';
import { suiteDate, suiteNow } from './support/clock';
import { installFakeShell, shellCalls } from './support/fake-shell';
import { focusedName, playwrightKeys, tabTo } from './support/keyboard';
import { dayRowsByKeyboard, REFUSED_KEYS, walkInChromium, weekStepsByKeyboard } from './support/keyboard-paths';
import { openSmallSettings, usePreview, WAIT } from './support/preview';

const preview = usePreview();

const openSettings = (scenario: string, language: 'fr' | 'en') => openSmallSettings(preview.browser, scenario, language);

const focused = (page: Page) => page.evaluate(focusedName);

/** Ten projects, nothing running, and the day's project question not yet answered. */
function tenProjectsShell(): Record<string, unknown> {
  const now = Math.floor(suiteNow() / 1000);
  const date = suiteDate();
  const today = `${date.getFullYear()}-${String(date.getMonth() + 1).padStart(2, '0')}-${String(date.getDate()).padStart(2, '0')}`;
  const projects = Array.from({ length: 10 }, (_, i) => ({
    id: i + 1, name: `Projet ${i + 1}`, is_default: i === 0, current: i === 0, archived: false, color: i % 6, goal_minutes: null,
    folders: [], today_seconds: 0, last_used_at: now - i * 86_400,
  }));
  return {
    snapshot: {
      status: { state: 'idle' },
      today: { date: today, status: 'open', entries: [], start: null, end: null, pauses: 0, pause_spans: [], planned_pauses: [], total: 0 },
      recent: [], choices: { main: 'Front', base: ['Back', 'Front'], own: [] }, pinned: [], server_time: now, home: '/home/demo',
    },
    catalog: { project: projects[0], projects, main: 'Front', parents: [], base: [], own: [] },
  };
}

describe('keyboard alone', () => {
  for (const language of ['fr', 'en'] as const) {
    it(`day tab (${language}): an entry is edited and deleted from the keyboard, and the focus comes back where it was`, async () => {
      const page = await openSettings('day', language);
      await page.getByRole('button', { name: language === 'fr' ? 'Ajouter une entrée oubliée' : 'Add a forgotten entry' }).waitFor(WAIT);
      await dayRowsByKeyboard(playwrightKeys(page), language);
      await page.close();
    });

    it(`week tab (${language}): “previous week” keeps the focus through the load and steps week after week`, async () => {
      const page = await openSettings('week', language);
      await page.getByRole('tab', { name: language === 'fr' ? 'Semaine' : 'Week' }).click();
      await page.getByRole('button', { name: language === 'fr' ? 'Semaine précédente' : 'Previous week' }).waitFor(WAIT);
      await page.waitForTimeout(300);
      await weekStepsByKeyboard(playwrightKeys(page), language);
      await page.close();
    });
  }

  it('the day’s project question at 340 px with ten projects: the arrows keep the chosen one in view, Enter leaves the caret in the lot name', async () => {
    const page = await preview.browser.open('idle', 'fr', (p) => installFakeShell(p, tenProjectsShell()));
    const keys = playwrightKeys(page);
    const question = page.getByRole('radiogroup', { name: 'Choisir le projet' });
    await question.waitFor(WAIT);
    await page.waitForTimeout(300);
    assert.match(await focused(page), /^Projet 1\D/);
    for (let i = 0; i < 9; i++) await keys.press('ArrowDown');
    await page.waitForTimeout(200);
    const where = await page.evaluate(() => {
      const choice = document.activeElement!.closest('label')!.getBoundingClientRect();
      const list = document.querySelector('[role="radiogroup"]')!;
      return { top: choice.top, bottom: choice.bottom, height: innerHeight, scrolled: list.scrollTop, listBottom: list.getBoundingClientRect().bottom };
    });
    assert.ok(where.scrolled > 0, 'the list scrolled');
    assert.ok(where.bottom <= where.listBottom + 4 && where.bottom <= where.height, `the chosen project is in view: ${JSON.stringify(where)}`);
    assert.ok(where.top >= 0);
    // The wheel scrolls the list too.
    await question.hover();
    await page.mouse.wheel(0, -400);
    await page.waitForTimeout(300);
    assert.ok((await question.evaluate((el) => el.scrollTop)) < where.scrolled, 'the wheel scrolls the list');

    await keys.press('Enter');
    await question.waitFor({ state: 'detached', ...WAIT });
    await page.waitForTimeout(300);
    assert.equal(await focused(page), 'Nom', 'the caret is in the lot name');
    const calls = await shellCalls(page);
    assert.deepEqual(calls.filter((c) => c.cmd === 'project_use').map((c) => c.args['id']), [10]);
    await page.close();
  });

  it('popover: after “Switch lot”, after a stop from the keyboard, the caret is in the lot name', async () => {
    const page = await preview.browser.open('running', 'en');
    await page.getByRole('button', { name: 'Switch lot' }).waitFor(WAIT);
    const keys = playwrightKeys(page);
    await tabTo(keys, /^Switch lot$/);
    await keys.press('Enter');
    await page.getByRole('button', { name: 'Cancel' }).waitFor(WAIT);
    await page.waitForTimeout(200);
    assert.equal(await focused(page), 'Name', 'the switch form opens with the caret in the lot name');
    await keys.press('Control+s');
    await page.getByText('nothing running').first().waitFor(WAIT);
    await page.waitForTimeout(200);
    assert.equal(await focused(page), 'Name', 'after the stop the caret is in the lot name');
    await page.close();
  });

  it('popover: the project menu opens on the current project, the arrows move at once, and Escape on “Stop the running lot?” comes back to it', async () => {
    const page = await preview.browser.open('projects-picker-running', 'en');
    const keys = playwrightKeys(page);
    await page.getByRole('button', { name: /^Choose the project/ }).waitFor(WAIT);
    const trigger = await tabTo(keys, /^Choose the project/);
    await keys.press('Enter');
    await page.getByRole('listbox').waitFor(WAIT);
    await page.waitForTimeout(100);
    const current = await page.evaluate(() => document.activeElement?.getAttribute('aria-selected'));
    assert.equal(current, 'true', 'the focus is on the current project');
    await keys.press('ArrowDown');
    assert.match(await focused(page), /^Application mobile/);
    await keys.press('Escape');
    await page.getByRole('listbox').waitFor({ state: 'detached', ...WAIT });
    assert.equal(await focused(page), trigger, 'Escape gives the focus back to the menu button');

    await keys.press('Space');
    await page.getByRole('listbox').waitFor(WAIT);
    await page.waitForTimeout(100);
    await keys.press('ArrowDown');
    await keys.press('Enter');
    const dialog = page.getByRole('alertdialog');
    await dialog.waitFor(WAIT);
    await keys.press('Escape');
    await dialog.waitFor({ state: 'detached', ...WAIT });
    await page.waitForTimeout(200);
    assert.equal(await focused(page), trigger, 'the focus is back on the project picker');
    await page.close();
  });

  it('a key refused by a busy database leaves the focus on a live control, and Tab reaches Retry and the live controls', async () => {
    for (const run of REFUSED_KEYS) await walkInChromium(preview.browser, run);
  });

  it('leaves no console error', () => {
    assert.deepEqual(preview.browser.problems, []);
  });
});
