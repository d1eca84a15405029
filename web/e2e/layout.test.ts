// Texts and controls at the sizes the program uses (the 340 px popover, the settings window down
// to 640 px), in French and English; dialogs that keep the focus; the page at rest while hidden;
// the statistics of a five-year history.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import type { Page } from 'playwright-core';
import { emitShellEvent, installFakeShell, shellCalls } from './support/fake-shell';
import { brokenFigures, cutTexts, durationEdges, quitDialogLayout, scrollbarGaps, unpaddedCards } from './support/in-page';
import { overlappingTexts, unreachableTabs } from './support/in-page';
import {
  ADD_PARENT, checkDurationColumn, checkQuitDialog, checkScrollbarGaps, FIGURES, LANGUAGES, PARENT_TASKS, POPOVER_DRAWN,
  POPOVER_STATES, PROJECT_SWITCH_SHELL, QUIT_WIDTHS, SETTINGS_SHELL, SINCE_THE_START,
} from './support/layout-cases';
import { POPOVER_WINDOW, SETTINGS_WINDOW, withLargerText } from './support/layout-cases';
import { checkFiveYearChart, checkStatsLayout, Evaluate, fiveYearStats } from './support/long-history';
import { shot, usePreview, WAIT } from './support/preview';

const preview = usePreview();

async function openSettings(scenario: string, language: 'fr' | 'en', width: number): Promise<Page> {
  const page = await preview.browser.open(scenario, language);
  await page.setViewportSize({ width, height: 640 });
  await page.getByRole('tablist').waitFor(WAIT);
  return page;
}

describe('layout at the window sizes the program uses', () => {
  for (const language of LANGUAGES) {
    it(`popover at 340 px (${language}): every control and the date-and-state line read whole`, async () => {
      for (const scenario of POPOVER_STATES) {
        const page = await preview.browser.open(scenario, language);
        await page.locator(POPOVER_DRAWN).first().waitFor(WAIT);
        await page.waitForTimeout(400);
        assert.deepEqual(await page.evaluate(cutTexts), [], `${scenario} (${language})`);
        if (scenario === 'timer-running') {
          await page.getByText(language === 'fr' ? 'minuterie en cours' : 'countdown running').first().waitFor(WAIT);
          await shot(page, `layout-popover-timer-${language}`);
        }
        await page.close();
      }
    });

    it(`settings at 640 px (${language}): the band's buttons, every tab's controls and the stats periods read whole`, async () => {
      const page = await openSettings('day', language, 640);
      await page.locator('app-chrono-band p-button').first().waitFor(WAIT);
      const tabs = await page.getByRole('tab').allTextContents();
      for (const name of tabs.map((t) => t.trim())) {
        await page.getByRole('tab', { name, exact: true }).click();
        await page.waitForTimeout(500);
        assert.deepEqual(await page.evaluate(cutTexts), [], `${name} (${language})`);
        assert.deepEqual(await page.evaluate(brokenFigures, FIGURES), [], `${name} (${language})`);
        assert.deepEqual(await page.evaluate(unpaddedCards), [], `${name} (${language})`);
      }
      // The parent tasks tab's form to add one is a card like the others.
      await page.getByRole('tab', { name: PARENT_TASKS[language], exact: true }).click();
      await page.getByRole('button', { name: `+ ${ADD_PARENT[language]}`, exact: true }).click();
      await page.getByRole('region', { name: ADD_PARENT[language], exact: true }).waitFor(WAIT);
      await page.waitForTimeout(300);
      assert.deepEqual(await page.evaluate(unpaddedCards), [], `${ADD_PARENT[language]} (${language})`);
      assert.deepEqual(await page.evaluate(cutTexts), [], `${ADD_PARENT[language]} (${language})`);
      await shot(page, `layout-settings-640-add-parent-${language}`);
      await page.getByRole('tab', { name: 'Stats', exact: true }).click();
      await page.getByRole('radiogroup').first().waitFor(WAIT);
      await page.waitForTimeout(500);
      await shot(page, `layout-settings-640-stats-${language}`);
      await page.getByRole('tab', { name: language === 'fr' ? 'Général' : 'General', exact: true }).click();
      await page.waitForTimeout(500);
      await shot(page, `layout-settings-640-general-${language}`);
      await page.close();

      // A ringing countdown adds its time and "+ 15 min" to the band: the buttons go under the title.
      const ringing = await preview.browser.open('timer-ringing', language);
      await ringing.setViewportSize({ width: 640, height: 640 });
      await ringing.getByRole('button', { name: language === 'fr' ? 'Réglages' : 'Settings', exact: true }).click();
      await ringing.getByRole('tablist').waitFor(WAIT);
      await ringing.waitForTimeout(500);
      assert.deepEqual(await ringing.evaluate(cutTexts), [], `ringing band (${language})`);
      await shot(ringing, `layout-settings-640-ringing-${language}`);
      await ringing.close();
    });
  }

  for (const language of LANGUAGES) {
    it(`day tab at 640 px (${language}): every choice of the leave dialog inside the dialog, whatever the length`, async () => {
      const page = await openSettings('day', language, 640);
      await page.getByRole('button', { name: language === 'fr' ? 'Poser un congé' : 'Mark leave', exact: true }).click();
      const dialog = page.getByRole('dialog');
      await dialog.locator('p-chip').first().waitFor(WAIT);
      await page.waitForTimeout(300);
      const modes = await dialog.locator('p-chip').allTextContents();
      assert.equal(modes.length, 5);
      assert.deepEqual(await page.evaluate(cutTexts), [], language);
      await shot(page, `layout-day-absence-${language}`);
      await page.close();
    });
  }

  it('day tab, wide: the durations of the work, the entries and the breaks stand in one column', async () => {
    const page = await openSettings('day', 'en', 1200);
    await page.locator('app-work-breakdown .duration').first().waitFor(WAIT);
    await page.waitForTimeout(500);
    checkDurationColumn(await page.evaluate(durationEdges));
    await page.close();
  });

  it('settings › general: the steppers keep clear of the strip where an overlay scrollbar draws', async () => {
    const page = await openSettings('settings-ai-on', 'en', 640);
    await page.getByText('Daily goal').waitFor(WAIT);
    checkScrollbarGaps(await page.evaluate(scrollbarGaps));
    await page.close();
  });

  it('projects: linked folders take one per line, pasted or typed, and Enter makes a new line', async () => {
    const page = await openSettings('projects', 'en', 760);
    await page.getByRole('button', { name: '+ New project' }).click();
    await page.getByLabel('Project name').fill('Site vitrine');
    const folders = page.getByLabel('Linked folders');
    assert.equal(await folders.evaluate((el) => el.tagName), 'TEXTAREA');
    await folders.fill('~/code/site\n/srv/site, ~/code/site');
    await folders.press('End');
    await folders.press('Enter');
    await folders.pressSequentially('~/notes');
    assert.equal(await folders.inputValue(), '~/code/site\n/srv/site, ~/code/site\n~/notes');
    await shot(page, 'layout-projects-folders');
    await folders.press('Control+Enter');
    await page.getByText('~/code/site, /srv/site, ~/notes').waitFor(WAIT);
    await page.close();
  });
});

describe('layout with larger text (the page zoomed by the desktop\'s text scaling)', () => {
  for (const language of LANGUAGES) {
    it(`popover header (${language}): no text over an icon or another text, in every state`, async () => {
      const faults: Record<string, string[]> = {};
      for (const scenario of POPOVER_STATES) {
        const page = await preview.browser.open(scenario, language);
        await page.setViewportSize(withLargerText(POPOVER_WINDOW));
        await page.locator(POPOVER_DRAWN).first().waitFor(WAIT);
        await page.waitForTimeout(400);
        const found = await page.evaluate(overlappingTexts, 'p-popover-header');
        if (found.length > 0) {
          faults[scenario] = found;
          await shot(page, `layout-larger-text-popover-${scenario}-${language}`);
        }
        await page.close();
      }
      assert.deepEqual(faults, {}, language);
    });

    it(`settings sidebar (${language}): every tab can be brought into view, by the wheel too`, async () => {
      const page = await preview.browser.open('day', language);
      await page.setViewportSize(withLargerText(SETTINGS_WINDOW));
      await page.getByRole('tablist').waitFor(WAIT);
      await page.locator('app-chrono-band').waitFor(WAIT);
      await page.waitForTimeout(400);
      await shot(page, `layout-larger-text-sidebar-${language}`);
      assert.deepEqual(await page.evaluate(unreachableTabs), [], language);
      // The last tab, under the pointer once the wheel turned over the sidebar.
      const last = page.getByRole('tab').last();
      const sidebar = (await page.getByRole('tablist').boundingBox())!;
      await page.mouse.move(sidebar.x + sidebar.width / 2, sidebar.y + sidebar.height / 2);
      await page.mouse.wheel(0, 2000);
      await page.waitForTimeout(300);
      const shown = await last.evaluate((tab) => {
        const r = tab.getBoundingClientRect();
        return r.bottom <= window.innerHeight && tab.contains(document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2));
      });
      assert.ok(shown, `the last tab shows after the wheel (${language})`);
      await page.close();
    });
  }
});

describe('the quit question over the settings screen', () => {
  for (const language of LANGUAGES) {
    it(`stands alone, 308 px wide and centred, at the default and a wide window (${language}); Escape takes it back`, async () => {
      const page = await preview.browser.open('idle', language, (p) => installFakeShell(p, SETTINGS_SHELL));
      await page.locator('.subtitle').first().waitFor(WAIT);
      await emitShellEvent(page, 'pendro://open-tab', 'general');
      await page.locator('app-chrono-band').waitFor(WAIT);
      await emitShellEvent(page, 'pendro://quit-requested');
      const dialog = page.getByRole('alertdialog');
      await dialog.waitFor(WAIT);
      for (const width of QUIT_WIDTHS) {
        await page.setViewportSize({ width, height: 640 });
        await page.waitForTimeout(300);
        checkQuitDialog(await page.evaluate(quitDialogLayout), `${width} px (${language})`);
        assert.deepEqual(await page.evaluate(cutTexts), [], `${width} px (${language})`);
        await shot(page, `layout-settings-quit-${width}-${language}`);
      }
      await page.keyboard.press('Escape');
      await page.getByRole('tablist').waitFor(WAIT);
      assert.equal(await dialog.count(), 0);
      await page.close();
    });
  }
});

describe('a project chosen in the tray while the lot runs, the settings screen showing', () => {
  it('is asked about at once, over the settings as the quit question is; Escape takes it back', async () => {
    const page = await preview.browser.open('idle', 'fr', (p) => installFakeShell(p, PROJECT_SWITCH_SHELL));
    await page.locator('.subtitle').first().waitFor(WAIT);
    await emitShellEvent(page, 'pendro://open-tab', 'general');
    await page.locator('app-chrono-band').waitFor(WAIT);
    await emitShellEvent(page, 'pendro://project-switch-requested', 2);
    const dialog = page.getByRole('alertdialog');
    await dialog.getByText('Arrêter le lot en cours ?').waitFor(WAIT);
    await dialog.getByText('Site vitrine', { exact: false }).waitFor(WAIT);
    await page.setViewportSize({ width: 760, height: 640 });
    await page.waitForTimeout(300);
    checkQuitDialog(await page.evaluate(quitDialogLayout), 'project question', 4);
    assert.deepEqual(await page.evaluate(cutTexts), []);
    await shot(page, 'layout-settings-project-switch');
    await page.keyboard.press('Escape');
    await page.getByRole('tablist').waitFor(WAIT);
    assert.equal(await dialog.count(), 0);
    await page.close();
  });
});

describe('names that say what is drawn', () => {
  /** The hue (0 to 360) of a computed colour such as "rgb(227, 155, 143)". */
  function hue(colour: string): number {
    const [r, g, b] = colour.match(/[\d.]+/g)!.slice(0, 3).map((v) => Number(v) / 255);
    const max = Math.max(r, g, b);
    const d = max - Math.min(r, g, b);
    if (d === 0) return 0;
    const h = max === r ? ((g - b) / d) % 6 : max === g ? (b - r) / d + 2 : (r - g) / d + 4;
    return (h * 60 + 360) % 360;
  }
  // What each name means, as hues; the accent's name stands for whatever the accent fill is.
  const HUES: Record<string, [number, number]> = {
    Blue: [195, 235], Bleu: [195, 235], Coral: [0, 20], Corail: [0, 20], Jade: [145, 175],
    Pink: [310, 345], Rose: [310, 345], Amber: [28, 48], Ambre: [28, 48],
  };
  const ACCENT = { en: 'Accent colour', fr: 'Couleur d’accent' };

  for (const [language, accent] of [['fr', 'pendro'], ['en', 'jade']] as const) {
    it(`the colour choices (${language}, accent ${accent}): each one's name against the colour it draws`, async () => {
      const page = await preview.browser.open('projects', language, (p) =>
        p.addInitScript((a) => localStorage.setItem('pendro:accent', a), accent),
      );
      await page.setViewportSize({ width: 760, height: 640 });
      await page.getByRole('button', { name: language === 'fr' ? 'Nouveau projet' : 'New project' }).click();
      const group = page.getByRole('radiogroup', { name: language === 'fr' ? 'Couleur' : 'Colour', exact: true });
      await group.waitFor(WAIT);
      const choices = await group.evaluate((g) => {
        const fill = getComputedStyle(document.documentElement).getPropertyValue('--color-accent-fill').trim();
        const probe = document.createElement('span');
        probe.style.color = fill;
        document.body.append(probe);
        const accentFill = getComputedStyle(probe).color;
        probe.remove();
        return {
          accentFill,
          swatches: [...g.querySelectorAll<HTMLElement>('.swatch')].map((s) => ({
            name: s.getAttribute('aria-label') ?? '', title: s.title, drawn: getComputedStyle(s).backgroundColor,
          })),
        };
      });
      assert.equal(choices.swatches.length, 6);
      for (const { name, title, drawn } of choices.swatches) {
        assert.equal(title, name);
        if (name === ACCENT[language]) {
          assert.equal(drawn, choices.accentFill, `${name} draws the accent fill`);
          continue;
        }
        const range = HUES[name];
        assert.ok(range, `${name} is a colour name of the table`);
        const h = hue(drawn);
        assert.ok(h >= range[0] && h <= range[1], `${name} draws ${drawn} (hue ${Math.round(h)})`);
      }
      assert.deepEqual(new Set(choices.swatches.map((c) => c.name)).size, 6, 'six different names');
      await page.close();
    });
  }
});

describe('modal dialogs keep the focus', () => {
  it('quit: Tab from the last button comes back to the first, Shift+Tab goes round the other way', async () => {
    const page = await preview.browser.open('quit');
    const dialog = page.getByRole('alertdialog');
    await dialog.getByRole('button', { name: 'Annuler', exact: true }).waitFor(WAIT);
    await page.waitForTimeout(200);
    const focused = () => page.evaluate(() => document.activeElement?.textContent?.trim() ?? '');
    assert.equal(await focused(), 'Annuler');
    await page.keyboard.press('Tab');
    assert.equal(await focused(), 'Arrêter le lot et quitter');
    await page.keyboard.press('Shift+Tab');
    assert.equal(await focused(), 'Annuler');
    await page.keyboard.press('Shift+Tab');
    assert.equal(await focused(), 'Quitter, garder le chrono');
    await page.close();
  });

  it('the report dialog: Tab past its last control stays inside it', async () => {
    const page = await openSettings('about', 'en', 760);
    await page.getByRole('button', { name: 'Report' }).click();
    const dialog = page.getByRole('dialog');
    await dialog.getByLabel('Title').waitFor(WAIT);
    await page.waitForTimeout(500);
    assert.deepEqual(await page.evaluate(cutTexts), []);
    for (let i = 0; i < 12; i++) {
      await page.keyboard.press('Tab');
      assert.ok(await page.evaluate(() => !!document.activeElement?.closest('dialog')), `Tab ${i + 1} left the dialog`);
    }
    await page.close();
  });
});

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

describe('statistics over a five-year history', () => {
  for (const language of LANGUAGES) {
    it(`since the start (${language}): every week drawn, labels apart, the years shown, one day of leave in the singular`, async () => {
      const answers = { stats: fiveYearStats(), prepare_settings: { side: 'right', width: 760, height: 640 } };
      const page = await preview.browser.open('idle', language, (p) => installFakeShell(p, answers));
      await page.locator('.subtitle').first().waitFor(WAIT);
      await emitShellEvent(page, 'pendro://open-tab', 'projects');
      await page.getByRole('tablist').waitFor(WAIT);
      await page.setViewportSize({ width: 760, height: 640 });
      await page.getByRole('tab', { name: 'Stats', exact: true }).click();
      await page.getByRole('radio', { name: SINCE_THE_START[language], exact: true }).click();
      await page.locator('.weeks .week').first().waitFor(WAIT);
      await page.waitForTimeout(500);
      const evaluate: Evaluate = (fn, arg) => page.evaluate(fn, arg);
      await checkFiveYearChart(evaluate, language);
      // The settings window's default size, then its narrowest.
      for (const width of [760, 640]) {
        await page.setViewportSize({ width, height: 640 });
        await page.waitForTimeout(300);
        await checkStatsLayout(evaluate, `${width} px (${language})`);
        await shot(page, `layout-stats-five-years-${width}-${language}`);
      }
      await page.close();
    });
  }
});
