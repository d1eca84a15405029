// The refusals of the Projects and Parent tasks tabs in the page the shell runs, at the settings
// window's own size (760 × 640) over lists that scroll: each press that is refused shows its
// refusal where it was pressed, in view; a busy database is retried, and its alert goes once the
// retry succeeds.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import type { Page } from 'playwright-core';
import { suiteNow } from './support/clock';
import { emitShellEvent, installFakeShell, shellCalls } from './support/fake-shell';
import { lineInView } from './support/settings-lines';
import { shot, usePreview, WAIT } from './support/preview';

const preview = usePreview();

const NOW = Math.floor(suiteNow() / 1000);
const project = (id: number, archived = false) => ({
  id, name: `Projet ${id}`, is_default: id === 1, current: id === 1, archived, color: id % 6, goal_minutes: null,
  folders: [`/home/demo/code/projet-${id}`], today_seconds: 0, last_used_at: NOW - id * 3600,
});
const parent = (i: number) => ({
  monday_id: `48219077${String(i).padStart(2, '0')}`, label: `Tâche ${i}`, color: null, pinned: i < 3, last_seen: NOW - i * 86_400, subtasks: [], week_total: 0,
});
const subtask = (id: number, name: string, own: boolean) => ({
  id, name, parent_monday_id: own ? '4821907701' : null, parent_label: own ? 'Tâche 1' : null, monday_item_id: null, week_total: 0,
});
const PROJECTS = [...Array.from({ length: 9 }, (_, i) => project(i + 1)), project(10, true)];
const BASE = ['Back', 'Front', 'Recettage', 'Maquette', 'Revue', 'Documentation', 'Support', 'Déploiement'].map((name, i) => subtask(i + 1, name, false));
const OWN = ['Relances', 'Comptes rendus'].map((name, i) => subtask(20 + i, name, true));
const CATALOG = { project: PROJECTS[0], projects: PROJECTS, main: 'Back', parents: Array.from({ length: 8 }, (_, i) => parent(i + 1)), base: BASE, own: OWN };

const refused = (code: string) => ({ reject: { code, message: 'refusé' } });
/** Every write of the catalog refused, as the program refuses it when what it was asked no longer holds. */
const REFUSING = {
  project_create: refused('invalid_project'), project_edit: refused('invalid_project'), project_use: refused('project_not_found'),
  project_default: refused('project_not_found'), project_archive: refused('default_project'), parent_add: refused('invalid_monday_id'),
  parent_edit: refused('parent_not_found'), parent_pin: refused('parent_not_found'), parent_archive: refused('parent_not_found'),
  subtask_add_base: refused('name_taken'), subtask_edit: refused('name_taken'), subtask_remove: refused('main_subtask'),
  main_subtask_set: refused('subtask_not_found'),
};
const BUSY = refused('db_unavailable');

const TEXTS = {
  en: {
    projects: 'Projects', tasks: 'Parent tasks', save: 'Save', add: 'Add', cancel: 'Cancel', dismiss: 'Dismiss', retry: 'Retry',
    edit: 'Edit', use: 'Use', makeDefault: 'Make default', archive: 'Archive', restore: 'Restore', pin: 'Pin', unpin: 'Unpin',
    rename: 'Rename', retire: 'Remove', forget: 'Forget', busy: 'The Pendro database is busy. Try again in a moment.',
  },
  fr: {
    projects: 'Projets', tasks: 'Tâches parents', save: 'Enregistrer', add: 'Ajouter', cancel: 'Annuler', dismiss: 'Fermer', retry: 'Réessayer',
    edit: 'Modifier', use: 'Utiliser', makeDefault: 'Définir par défaut', archive: 'Archiver', restore: 'Restaurer', pin: 'Épingler',
    unpin: 'Désépingler', rename: 'Renommer', retire: 'Retirer', forget: 'Oublier', busy: 'La base de Pendro est occupée. Réessaie dans un instant.',
  },
} as const;
type Texts = (typeof TEXTS)[keyof typeof TEXTS];

/** The page the shell runs, on a catalog tab at the settings window's size, its catalog loaded. */
async function openCatalogTab(language: 'en' | 'fr', tab: 'projects' | 'tasks', answers: Record<string, unknown>): Promise<Page> {
  const page = await preview.browser.open('idle', language, (p) =>
    installFakeShell(p, { prepare_settings: { side: 'right', width: 760, height: 640 }, catalog: CATALOG, ...answers }),
  );
  await page.locator('.subtitle').first().waitFor(WAIT);
  // The program opens the settings on the Projects tab; the Parent tasks tab is chosen there.
  await emitShellEvent(page, 'pendro://open-tab', 'projects');
  await page.setViewportSize({ width: 760, height: 640 });
  await page.getByRole('tab', { name: TEXTS[language][tab], exact: true }).click();
  return page;
}

/** Runs in the page: scrolls the settings panel to its bottom, far from its top. */
function scrollPanelDown(): number {
  const panel = document.querySelector<HTMLElement>('.panel')!;
  panel.scrollTop = panel.scrollHeight;
  return panel.scrollTop;
}

/**
 * Runs in the page: the one refusal drawn, whole inside the panel and the window, clear of the
 * panel's fading edges (24 px deep, drawn only where content hides behind them), and where it stands.
 */
function refusalSeen(): string | null {
  const alerts = [...document.querySelectorAll('.panel p-alert')];
  if (alerts.length !== 1) return null;
  const alert = alerts[0];
  const box = alert.getBoundingClientRect();
  const panel = alert.closest<HTMLElement>('.panel')!;
  const frame = panel.getBoundingClientRect();
  const inside = box.height > 0 && box.top >= frame.top - 0.5 && box.bottom <= frame.bottom + 0.5 && box.bottom <= innerHeight;
  const atStart = panel.scrollTop <= 1;
  const atEnd = panel.scrollTop >= panel.scrollHeight - panel.clientHeight - 1;
  const clear = (atStart || box.top >= frame.top + 24 - 0.5) && (atEnd || box.bottom <= frame.bottom - 24 + 0.5);
  if (!inside || !clear) return null;
  const place = alert.closest('.form, .card, .item, [data-project]');
  return place?.getAttribute('data-project') ?? place?.className ?? 'top';
}

interface Press {
  name: string;
  /** What is pressed, the panel scrolled to its bottom before. */
  press: (page: Page, t: Texts) => Promise<void>;
  /** Where the refusal stands: a form, an item of the list, a project's card. */
  at: string | RegExp;
  /** How the refusal is taken away before the next press. */
  then: 'cancel' | 'dismiss';
}

const button = (page: Page, within: string, name: string) => page.locator(within).getByRole('button', { name, exact: true }).first();
/** The first field of the form open: one form at most is. */
const field = (page: Page) => page.locator('.panel p-field input').first();

const PROJECT_PRESSES: Press[] = [
  {
    name: '+ New project with a taken name',
    press: async (page, t) => {
      await page.locator('button.dashed').click();
      await field(page).fill('Projet 2');
      await button(page, '.form', t.save).click();
    },
    at: /form/, then: 'cancel',
  },
  {
    name: 'the last project edited',
    press: async (page, t) => {
      await button(page, '[data-project="9"]', t.edit).click();
      await field(page).fill('Projet 1');
      await button(page, '.form', t.save).click();
    },
    at: /form/, then: 'cancel',
  },
  { name: 'Use', press: (page, t) => button(page, '[data-project="9"]', t.use).click(), at: '9', then: 'dismiss' },
  { name: 'Make default', press: (page, t) => button(page, '[data-project="9"]', t.makeDefault).click(), at: '9', then: 'dismiss' },
  { name: 'Archive', press: (page, t) => button(page, '[data-project="9"]', t.archive).click(), at: '9', then: 'dismiss' },
  { name: 'Restore', press: (page, t) => button(page, '[data-project="10"]', t.restore).click(), at: /card/, then: 'dismiss' },
];

const TASK_PRESSES: Press[] = [
  {
    name: '+ Add a base subtask with a taken name',
    press: async (page, t) => {
      await page.locator('[data-opens="add-base"]').click();
      await field(page).fill('Back');
      await button(page, '.form', t.add).click();
    },
    at: /form/, then: 'cancel',
  },
  {
    name: 'the last subtask renamed',
    press: async (page, t) => {
      await page.locator('[data-opens="subtask-21"]').locator('button').click();
      await field(page).fill('Relances');
      await button(page, '.form', t.save).click();
    },
    at: /form/, then: 'cancel',
  },
  {
    name: 'Forget, confirmed',
    press: async (page, t) => {
      await button(page, '.item:has([data-opens="subtask-21"])', t.forget).click();
      await button(page, '.ask', t.forget).click();
    },
    at: /item/, then: 'cancel',
  },
  { name: 'Remove', press: (page, t) => button(page, '.item:has([data-opens="subtask-8"])', t.retire).click(), at: /item/, then: 'dismiss' },
  { name: 'the main subtask chosen', press: (page) => page.getByRole('radio', { name: 'Déploiement' }).click(), at: /card/, then: 'dismiss' },
  {
    name: 'a parent task labelled',
    press: async (page, t) => {
      await page.locator('[data-opens="parent-4821907708"]').click();
      await field(page).fill('Recette');
      await button(page, '.form', t.save).click();
    },
    at: /form/, then: 'cancel',
  },
  { name: 'Pin', press: (page, t) => button(page, '.item:has([data-opens="parent-4821907708"])', t.pin).click(), at: /item/, then: 'dismiss' },
  { name: 'Archive', press: (page, t) => button(page, '.item:has([data-opens="parent-4821907708"])', t.archive).click(), at: /item/, then: 'dismiss' },
  {
    name: '+ Add a parent task',
    press: async (page, t) => {
      await page.locator('[data-opens="add-parent"]').click();
      await field(page).fill('4821907799');
      await button(page, 'section.card:has(p-field)', t.add).click();
    },
    at: /card/, then: 'cancel',
  },
];

describe('refusals of the catalog tabs at 760 × 640', () => {
  for (const language of ['en', 'fr'] as const) {
    for (const [tab, presses] of [['projects', PROJECT_PRESSES], ['tasks', TASK_PRESSES]] as const) {
      it(`${tab} (${language}): every refused press shows its refusal where it was pressed, in view`, async () => {
        const t = TEXTS[language];
        const page = await openCatalogTab(language, tab, REFUSING);
        await page.locator('.panel p-button, .panel button.dashed').first().waitFor(WAIT);
        for (const press of presses) {
          assert.ok((await page.evaluate(scrollPanelDown)) > 300, `${press.name}: the panel scrolls far from its top`);
          await press.press(page, t);
          await page.locator('.panel p-alert').first().waitFor(WAIT);
          const seen = await page.waitForFunction(refusalSeen, undefined, WAIT).then((h) => h.jsonValue());
          assert.match(String(seen), typeof press.at === 'string' ? new RegExp(`^${press.at}$`) : press.at, press.name);
          if (press === presses[0]) await shot(page, `catalog-refusal-${tab}-${language}`);
          if (press.then === 'dismiss') await button(page, '.panel p-alert', t.dismiss).click();
          else await page.keyboard.press('Escape');
          await page.waitForFunction(() => document.querySelectorAll('.panel p-alert').length === 0, undefined, WAIT);
        }
        await page.close();
      });
    }

    it(`projects (${language}): a database busy at opening is retried, and its alert goes once the list reads`, async () => {
      const t = TEXTS[language];
      const page = await openCatalogTab(language, 'projects', { catalog: BUSY });
      await page.getByText(t.busy).waitFor(WAIT);
      await page.evaluate((catalog) => (window as unknown as { __fakeShell: { answer(c: string, v: unknown): void } }).__fakeShell.answer('catalog', catalog), CATALOG);
      await page.getByRole('button', { name: t.retry, exact: true }).click();
      await page.locator('[data-project="9"]').waitFor(WAIT);
      await page.waitForTimeout(300);
      assert.equal(await page.getByText(t.busy).count(), 0, 'the busy alert goes with what it said');
      assert.equal(await page.locator('.panel p-alert').count(), 0);
      await page.close();
    });

    it(`projects (${language}): a save refused by a busy database is sent again by Retry, beside the form`, async () => {
      const t = TEXTS[language];
      const page = await openCatalogTab(language, 'projects', { project_create: BUSY });
      await page.evaluate(scrollPanelDown);
      await page.locator('button.dashed').click();
      await field(page).fill('Projet 11');
      await button(page, '.form', t.save).click();
      const retry = button(page, '.form p-alert', t.retry);
      await retry.waitFor(WAIT);
      await page.waitForFunction(lineInView, '.form p-alert', WAIT);
      await page.evaluate(() => (window as unknown as { __fakeShell: { answer(c: string, v: unknown): void } }).__fakeShell.answer('project_create', null));
      await retry.click();
      await page.waitForFunction(() => document.querySelector('.form') === null, undefined, WAIT);
      const sent = (await shellCalls(page)).filter((c) => c.cmd === 'project_create');
      assert.equal(sent.length, 2);
      assert.deepEqual(sent[1].args, sent[0].args, 'Retry sends what was refused');
      assert.equal(await page.locator('.panel p-alert').count(), 0);
      await page.close();
    });
  }
});
