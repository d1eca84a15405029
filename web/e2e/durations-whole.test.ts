// Durations read as one figure, in French and English: "5 h 25" never leaves its "25" on the next
// line, nor "45 min" its unit, nor "+ 0 h 10" its sign, in the popover's start form as its
// countdown line wraps, and in the settings tabs made of durations (the Day; the Week, a day picked;
// the Stats, each day of the grid picked), in the 340 px the popover has, the settings window's
// narrowest, and both with larger text. Every state of the popover is checked with the other
// layout checks (popover-layout, larger-text).
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import type { Page } from 'playwright-core';
import { brokenDurations } from './support/in-page';
import { LANGUAGES, POPOVER_DRAWN, POPOVER_WINDOW, withLargerText } from './support/layout-cases';
import { openSettingsAt, usePreview, WAIT } from './support/preview';

const preview = usePreview();

/** The popover's width, as is and with larger text; the settings window's narrowest, likewise, and the popover's. */
const POPOVER_WIDTHS = [POPOVER_WINDOW.width, withLargerText(POPOVER_WINDOW).width];
const SETTINGS_WIDTHS = [640, withLargerText({ width: 640, height: 640 }).width, POPOVER_WINDOW.width];

/** Worked days of the Stats grid, picked one after the other: the line under the grid names each. */
async function everyStatsDay(page: Page, where: string): Promise<void> {
  const cells = page.locator('.heat button.cell:not(.zero)');
  await cells.first().waitFor(WAIT);
  for (let i = 0, n = await cells.count(); i < n; i++) {
    await cells.nth(i).click();
    assert.deepEqual(await page.evaluate(brokenDurations, '.panel'), [], `${where}, day ${i} picked`);
  }
}

describe('durations on one line', () => {
  for (const language of LANGUAGES) {
    it(`popover start form with an end (${language}): the countdown's "in 5 h 25" stays whole`, async () => {
      const page = await preview.browser.open('idle', language);
      await page.locator(POPOVER_DRAWN).first().waitFor(WAIT);
      await page.getByLabel(language === 'fr' ? 'Nom' : 'Name', { exact: true }).first().fill('Réunion client');
      const end = page.getByLabel(language === 'fr' ? 'Fin' : 'End', { exact: true });
      for (const width of POPOVER_WIDTHS) {
        await page.setViewportSize({ width, height: POPOVER_WINDOW.height });
        // Ends from one hour to ten hours ahead, so that the line wraps at many places.
        for (let minutes = 61; minutes <= 600; minutes += 13) {
          const at = await page.evaluate((m) => {
            const d = new Date(Date.now() + m * 60_000);
            const pad = (n: number) => String(n).padStart(2, '0');
            return d.getDate() === new Date().getDate() ? `${pad(d.getHours())}:${pad(d.getMinutes())}` : null;
          }, minutes);
          if (at === null) break;
          await end.fill(at);
          await page.locator('.summary .muted').first().waitFor(WAIT);
          assert.deepEqual(await page.evaluate(brokenDurations, '.summary'), [], `${at} at ${width} px (${language})`);
        }
      }
      await page.close();
    });

    it(`day, week and stats tabs (${language})`, async () => {
      for (const width of SETTINGS_WIDTHS) {
        const where = `at ${width} px (${language})`;
        const day = await openSettingsAt(preview.browser, 'day', language, width);
        await day.locator('app-work-breakdown .duration').first().waitFor(WAIT);
        await day.waitForTimeout(300);
        assert.deepEqual(await day.evaluate(brokenDurations, '.panel'), [], `day ${where}`);
        await day.close();

        const week = await openSettingsAt(preview.browser, 'week', language, width);
        const column = week.locator('.plot button[aria-pressed]').first();
        await column.waitFor(WAIT);
        await week.waitForTimeout(300);
        assert.deepEqual(await week.evaluate(brokenDurations, '.panel'), [], `week ${where}`);
        await column.click();
        await week.waitForTimeout(300);
        assert.deepEqual(await week.evaluate(brokenDurations, '.panel'), [], `week, a day picked, ${where}`);
        await week.close();

        const stats = await openSettingsAt(preview.browser, 'stats', language, width);
        await stats.locator('.heat').waitFor(WAIT);
        await stats.waitForTimeout(300);
        assert.deepEqual(await stats.evaluate(brokenDurations, '.panel'), [], `stats ${where}`);
        await everyStatsDay(stats, `stats ${where}`);
        await stats.close();
      }
    });
  }

  it('leaves no console error', () => {
    assert.deepEqual(preview.browser.problems, []);
  });
});
