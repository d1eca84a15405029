// Texts and controls at the sizes the program uses (the 340 px popover, the settings window down
// to 640 px), in French and English; dialogs that keep the focus; the page at rest while hidden;
// the statistics of a five-year history.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import type { Page } from 'playwright-core';
import { emitShellEvent, installFakeShell, shellCalls } from './support/fake-shell';
import { fiveYearStats } from './support/long-history';
import { shot, usePreview, WAIT } from './support/preview';

const preview = usePreview();

/**
 * Controls and state words drawn narrower than their text, past the window's edge, or past the
 * edge of a box that clips them (a dialog, a card). Titles of lots and paths may give way with an
 * ellipsis, and rows made to scroll sideways may hide their ends; buttons, tabs, choices, key
 * hints, durations and figures, and the popover's date-and-state line may not. Widths are measured in fractions of a
 * pixel: an overflow of a fraction of a pixel already draws an ellipsis.
 */
function cutTexts(page: Page): Promise<string[]> {
  return page.evaluate(() => {
    // Layout positions are multiples of 1/64 px; anything beyond that rounding is a real overflow.
    const slack = 1 / 64;
    const cut: string[] = [];
    const selector = 'button, button .label, [role="radio"], [role="tab"], kbd, .subtitle, .subtitle .part, .span, .chord, h2, .hint, .duration .content, .secs, .big';
    for (const el of document.querySelectorAll<HTMLElement>(selector)) {
      const rect = el.getBoundingClientRect();
      // Names that give way on purpose, and rows that scroll sideways, are not cut.
      if (rect.width === 0 || rect.height === 0 || el.closest('.sr-only, .ellipsis, .scroll-x, .p-fade-x')) continue;
      const text = (el.textContent ?? '').trim();
      if (text === '') continue;
      // Where the text is laid out, whatever clips it: the union of its visible text nodes. Text
      // inside a box of its own that clips, or that is placed out of the flow, is that box's
      // business (a label is checked by itself, a name may give way, a chart label runs on).
      const clippedInside = (node: Node) => {
        for (let box = node.parentElement; box && box !== el; box = box.parentElement) {
          // A rolling figure's cells clip only the digit that rolls away: the figure is measured whole.
          if (box.tagName === 'P-DIGIT') continue;
          const style = getComputedStyle(box);
          if (box.classList.contains('sr-only') || style.overflowX !== 'visible' || style.position === 'absolute') return true;
        }
        return false;
      };
      let left = Infinity;
      let right = -Infinity;
      const walker = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
      for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        if (node.textContent!.trim() === '' || clippedInside(node)) continue;
        const range = document.createRange();
        range.selectNodeContents(node);
        for (const r of range.getClientRects()) {
          left = Math.min(left, r.left);
          right = Math.max(right, r.right);
        }
      }
      const style = getComputedStyle(el);
      const inner = {
        left: rect.left + parseFloat(style.borderLeftWidth) + parseFloat(style.paddingLeft),
        right: rect.right - parseFloat(style.borderRightWidth) - parseFloat(style.paddingRight),
      };
      let past = left < inner.left - slack || right > inner.right + slack;
      past ||= rect.left < -slack || rect.right > window.innerWidth + slack;
      // The boxes that clip it, up to the first fixed or modal one: those above do not.
      const escapes = (box: Element) => getComputedStyle(box).position === 'fixed' || box.matches(':modal');
      for (let box = el.parentElement; box && box !== document.body && !past && !escapes(el); box = box.parentElement) {
        if (getComputedStyle(box).overflowX !== 'visible') {
          const edge = box.getBoundingClientRect();
          const clipLeft = edge.left + box.clientLeft;
          past = rect.left < clipLeft - slack || rect.right > clipLeft + box.clientWidth + slack;
        }
        if (escapes(box)) break;
      }
      if (past) cut.push(text);
    }
    return [...new Set(cut)];
  });
}

/** The right edges of the Day tab's durations: its work breakdown, its entries and its breaks. */
function durationEdges(page: Page): Promise<{ work: number[]; entries: number[]; breaks: number[] }> {
  return page.evaluate(() => {
    // The text's own right edge: a copy button also holds its mark, hidden until hovered.
    const textRight = (el: Element) => {
      const range = document.createRange();
      range.selectNodeContents(el);
      return range.getBoundingClientRect().right;
    };
    const all = (selector: string) => [...document.querySelectorAll(selector)].map(textRight);
    return {
      work: all('app-work-breakdown .duration .content'),
      entries: all('.groups .row .secs'),
      breaks: all('.pauses .row .secs'),
    };
  });
}

/** Figures (hours, counts, "1209 / 1256") laid out on more than one line. */
function brokenFigures(page: Page, selector: string): Promise<string[]> {
  return page.evaluate((figures) => {
    const broken: string[] = [];
    for (const el of document.querySelectorAll<HTMLElement>(figures)) {
      // The boxes of its visible text; two that share no height stand on different lines.
      const boxes: DOMRect[] = [];
      const walker = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
      for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        if (node.textContent!.trim() === '' || node.parentElement!.closest('.sr-only')) continue;
        const range = document.createRange();
        range.selectNodeContents(node);
        boxes.push(...[...range.getClientRects()].filter((r) => r.width > 0));
      }
      const apart = boxes.some((a) => boxes.some((b) => a.bottom <= b.top));
      if (apart) broken.push(el.innerText.trim());
    }
    return broken;
  }, selector);
}

/** Labels of the week chart drawn over a bar, or not wholly under the bars' foot. */
function labelsOverBars(page: Page): Promise<string[]> {
  return page.evaluate(() => {
    const area = document.querySelector<HTMLElement>('.weeks')!;
    const bars = [...area.querySelectorAll<HTMLElement>('.bar')].map((b) => b.getBoundingClientRect()).filter((b) => b.height > 0);
    const foot = Math.max(...bars.map((b) => b.bottom));
    const over: string[] = [];
    for (const label of area.querySelectorAll<HTMLElement>('.label')) {
      const text = (label.textContent ?? '').trim();
      if (text === '') continue;
      const range = document.createRange();
      range.selectNodeContents(label);
      const r = range.getBoundingClientRect();
      const hits = bars.some((b) => r.left < b.right && r.right > b.left && r.top < b.bottom && r.bottom > b.top);
      if (hits || r.top < foot) over.push(text);
    }
    return over;
  });
}

async function openSettings(scenario: string, language: 'fr' | 'en', width: number): Promise<Page> {
  const page = await preview.browser.open(scenario, language);
  await page.setViewportSize({ width, height: 640 });
  await page.getByRole('tablist').waitFor(WAIT);
  return page;
}

const LANGUAGES = ['fr', 'en'] as const;
/** Durations, counts and totals: each reads as one figure. */
const FIGURES = '.big, .secs, .duration, .total';

describe('layout at the window sizes the program uses', () => {
  for (const language of LANGUAGES) {
    it(`popover at 340 px (${language}): every control and the date-and-state line read whole`, async () => {
      for (const scenario of ['timer-running', 'timer-ringing', 'running', 'paused', 'idle', 'timer-launch', 'claude-launched', 'switching', 'project-startup']) {
        const page = await preview.browser.open(scenario, language);
        await page.locator('.subtitle').first().waitFor(WAIT);
        await page.waitForTimeout(400);
        assert.deepEqual(await cutTexts(page), [], `${scenario} (${language})`);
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
        assert.deepEqual(await cutTexts(page), [], `${name} (${language})`);
        assert.deepEqual(await brokenFigures(page, FIGURES), [], `${name} (${language})`);
      }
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
      assert.deepEqual(await cutTexts(ringing), [], `ringing band (${language})`);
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
      assert.deepEqual(await cutTexts(page), [], language);
      await shot(page, `layout-day-absence-${language}`);
      await page.close();
    });
  }

  it('day tab, wide: the durations of the work, the entries and the breaks stand in one column', async () => {
    const page = await openSettings('day', 'en', 1200);
    await page.locator('app-work-breakdown .duration').first().waitFor(WAIT);
    await page.waitForTimeout(500);
    const edges = await durationEdges(page);
    assert.ok(edges.work.length >= 2 && edges.entries.length >= 1 && edges.breaks.length >= 1, JSON.stringify(edges));
    const all = [...edges.work, ...edges.entries, ...edges.breaks];
    assert.ok(Math.max(...all) - Math.min(...all) < 0.5, `right edges ${JSON.stringify(edges)}`);
    await page.close();
  });

  it('settings › general: the steppers keep clear of the strip where an overlay scrollbar draws', async () => {
    const page = await openSettings('settings-ai-on', 'en', 640);
    await page.getByText('Daily goal').waitFor(WAIT);
    const gaps = await page.evaluate(() => {
      const panel = document.querySelector<HTMLElement>('[role="tabpanel"]')!;
      // An overlay scrollbar takes no room: it draws over the inside edge of the scrolling box.
      const inside = panel.getBoundingClientRect().left + panel.clientLeft + panel.clientWidth;
      return [...panel.querySelectorAll<HTMLElement>('p-stepper button, p-switch button, p-segmented button')].map(
        (b) => inside - b.getBoundingClientRect().right,
      );
    });
    assert.ok(gaps.length > 3);
    assert.ok(Math.min(...gaps) >= 8, `the closest control is ${Math.min(...gaps)} px from the scrolling edge`);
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
    assert.deepEqual(await cutTexts(page), []);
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
      await page.locator('.weeks .week').first().waitFor(WAIT);
      await page.waitForTimeout(500);
      const chart = await page.evaluate(() => {
        const area = document.querySelector<HTMLElement>('.weeks')!;
        const columns = [...area.querySelectorAll<HTMLElement>('.week')];
        const bars = columns.map((c) => c.querySelector<HTMLElement>('.bar')!.getBoundingClientRect());
        const labels = [...area.querySelectorAll<HTMLElement>('.label')]
          .filter((l) => l.textContent!.trim() !== '')
          .map((l) => ({ text: l.textContent!.trim(), left: l.getBoundingClientRect().left, right: l.getBoundingClientRect().right }));
        return {
          width: area.clientWidth,
          columns: columns.length,
          drawn: bars.filter((b) => b.width >= 2 && b.height >= 2).length,
          labels,
          first: columns[0].querySelector('.sr-only')!.textContent!.trim(),
          span: document.querySelector('.span')?.textContent?.trim() ?? '',
          text: document.body.innerText,
        };
      });
      assert.ok(chart.columns >= 40 && chart.columns * 6 <= chart.width, `${chart.columns} columns over ${chart.width} px`);
      assert.equal(chart.drawn, chart.columns, 'every column has its bar');
      for (let i = 1; i < chart.labels.length; i++) {
        assert.ok(chart.labels[i].left >= chart.labels[i - 1].right, `${chart.labels[i - 1].text} and ${chart.labels[i].text} overlap`);
      }
      const year = new Date().getFullYear();
      for (const y of [year - 4, year - 3, year - 2, year - 1, year]) assert.ok(chart.labels.some((l) => l.text === String(y)), `year ${y}`);
      assert.match(chart.span, new RegExp(`${year - 5}.*→.*${year}`));
      assert.match(chart.first, new RegExp(language === 'fr' ? `^Semaines \\d+ à \\d+ \\(.*${year - 5}` : `^Weeks \\d+ to \\d+ \\(.*${year - 5}`));
      assert.match(chart.text, language === 'fr' ? /jour, cette année/ : /\bday, this year/);
      assert.doesNotMatch(chart.text, /\b1 days\b|\b1 jours\b/);
      // The settings window's default size, then its narrowest.
      for (const width of [760, 640]) {
        await page.setViewportSize({ width, height: 640 });
        await page.waitForTimeout(300);
        assert.deepEqual(await labelsOverBars(page), [], `labels over the bars at ${width} px`);
        assert.deepEqual(await brokenFigures(page, FIGURES), [], `figures at ${width} px`);
        assert.deepEqual(await cutTexts(page), [], `cut at ${width} px`);
        await shot(page, `layout-stats-five-years-${width}-${language}`);
      }
      await page.close();
    });
  }
});
