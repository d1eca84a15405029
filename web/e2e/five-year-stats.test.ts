// The statistics of a five-year history since its start, at the settings window's default size and
// at its narrowest.
import { describe, it } from 'node:test';
import { emitShellEvent, installFakeShell } from './support/fake-shell';
import { LANGUAGES, SINCE_THE_START } from './support/layout-cases';
import { checkFiveYearChart, checkStatsLayout, Evaluate, fiveYearStats } from './support/long-history';
import { shot, usePreview, WAIT } from './support/preview';

const preview = usePreview();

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
