// The statistics of a five-year history since its start in WebKitGTK, at the settings window's size
// and at its narrowest.
import { describe, it } from 'node:test';
import { emitInPage } from './support/fake-shell';
import { LANGUAGES, POPOVER_WINDOW, SETTINGS_WINDOW, SINCE_THE_START } from './support/layout-cases';
import { checkFiveYearChart, checkStatsLayout, fiveYearStats } from './support/long-history';
import { useWebKit } from './support/webkit';

const webkit = useWebKit();

const POPOVER = POPOVER_WINDOW;
const SETTINGS_NARROW = { width: 640, height: 640 };
const SETTINGS = SETTINGS_WINDOW;

const settle = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

describe('statistics over a five-year history in WebKitGTK', () => {
  for (const language of LANGUAGES) {
    it(`stats since the start of a five-year history (${language}), at the settings window's size and at its narrowest`, async () => {
      const answers = { stats: fiveYearStats(), prepare_settings: { side: 'right', width: SETTINGS.width, height: SETTINGS.height } };
      const page = await webkit.open('idle', language, POPOVER, answers);
      await page.waitFor('.subtitle');
      await page.evaluate(emitInPage, ['pendro://open-tab', 'projects'] as const);
      await page.waitFor('[role="tablist"]');
      await page.resize(SETTINGS.width, SETTINGS.height);
      await page.click('tab', 'Stats');
      await page.waitFor('[role="radio"]');
      await page.click('radio', SINCE_THE_START[language]);
      await page.waitFor('.weeks .week');
      await settle(500);
      await checkFiveYearChart(page.evaluate, language);
      for (const { width, height } of [SETTINGS, SETTINGS_NARROW]) {
        await page.resize(width, height);
        await settle(300);
        await page.shot(`layout-stats-five-years-${width}-${language}`);
        await checkStatsLayout(page.evaluate, `${width} px (${language})`);
      }
    });
  }
});
