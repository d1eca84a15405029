// The Settings › Week chart looked at in both engines, at the widths the settings page can have:
// its narrowest (the settings window's smallest with larger text), in between and without larger
// text, on the current week (days not entered yet) on the days chosen and on a past week every day
// of which was worked.
import { brokenDurations, overlappingTexts, weekPlotFaults } from './in-page';
import { withLargerText } from './layout-cases';

/** What the walk needs of a page, in Playwright (through `inChromium`) as in WebKitGTK. */
export interface WeekChartPage {
  evaluate<T, A>(fn: (arg: A) => T, arg: A): Promise<T>;
  pointer(selector: string): Promise<void>;
  waitFor(selector: string): Promise<void>;
  resize(width: number, height: number): Promise<void>;
}

/** The settings window's smallest page, with larger text and without. */
const SMALLEST = { width: 640, height: 560 };
export const WEEK_WIDTHS = [withLargerText(SMALLEST).width, 507, SMALLEST.width];

const TALL = 900;

const settle = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/**
 * The chart's faults in the `week-full` scenario, by week and width: texts over one another,
 * durations over two lines, columns or texts out of the chart. The current week shows as many days
 * as have come: it is looked at on each of `days` (YYYY-MM-DD, each in a page `open` gives on that
 * day), the past week on the first of them. `shot` keeps a picture of each.
 */
export async function weekChartFaults(
  open: (day: string) => Promise<WeekChartPage>,
  days: readonly string[],
  shot: (name: string) => Promise<void>,
): Promise<Record<string, string[]>> {
  const faults: Record<string, string[]> = {};
  const look = async (page: WeekChartPage, week: string) => {
    for (const width of WEEK_WIDTHS) {
      // Texts are looked at where they show: in a window high enough for the whole chart card.
      await page.resize(width, TALL);
      await settle(300);
      const found = [
        ...(await page.evaluate(overlappingTexts, 'app-week-tab .card:has(.plot)')),
        ...(await page.evaluate(brokenDurations, 'app-week-tab .card:has(.plot)')),
        ...(await page.evaluate(weekPlotFaults, undefined)),
      ];
      if (found.length > 0) faults[`${week} week at ${width} px`] = found;
      await shot(`week-chart-${week.replace(/ /g, '-')}-${width}`);
    }
  };
  for (const [i, day] of days.entries()) {
    const page = await open(day);
    await page.waitFor('app-week-tab .plot .column');
    await look(page, `current week on ${day}`);
    if (i > 0) continue;
    await page.pointer('app-week-tab .actions .prev button');
    await settle(400);
    await page.waitFor('app-week-tab .body[aria-busy="false"] .plot .column');
    await look(page, 'past');
  }
  return faults;
}
