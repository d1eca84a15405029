// Statistics of five years of work ending today, as the native side would send them: a workday
// pattern on every Monday to Friday, one day of leave this year; and what the stats tab must draw of them.
import assert from 'node:assert/strict';
import { suiteDate } from './clock';
import { brokenFigures, cutTexts, labelsOverBars, weekChart } from './in-page';
import { FIGURES } from './layout-cases';

const DAY_MS = 86_400_000;

function isoDate(ms: number): string {
  return new Date(ms).toISOString().slice(0, 10);
}

/** ISO week number of a date (UTC noon). */
function isoWeek(ms: number): number {
  const date = new Date(ms);
  const thursday = ms + (4 - (date.getUTCDay() || 7)) * DAY_MS;
  const yearStart = Date.UTC(new Date(thursday).getUTCFullYear(), 0, 1, 12);
  return Math.floor((thursday - yearStart) / DAY_MS / 7) + 1;
}

export function fiveYearStats(today: Date = suiteDate()): Record<string, unknown> {
  const end = Date.UTC(today.getFullYear(), today.getMonth(), today.getDate(), 12);
  const start = Date.UTC(today.getFullYear() - 5, today.getMonth(), today.getDate(), 12);
  const days: { date: string; weekday: number; worked: boolean; off: null; total: number }[] = [];
  const weeks: { start: string; number: number; total: number }[] = [];
  const weekdays = new Array<number>(7).fill(0);
  let streak = 0;
  let longest = 0;
  let best: { date: string; total: number } | null = null;
  for (let ms = start, i = 0; ms <= end; ms += DAY_MS, i++) {
    const weekday = new Date(ms).getUTCDay() || 7;
    const worked = weekday <= 5;
    const total = worked ? 6 * 3600 + (i % 5) * 1800 : 0;
    const date = isoDate(ms);
    days.push({ date, weekday, worked, off: null, total });
    weekdays[weekday - 1] += total;
    const monday = isoDate(ms - (weekday - 1) * DAY_MS);
    const last = weeks[weeks.length - 1];
    if (last?.start === monday) last.total += total;
    else weeks.push({ start: monday, number: isoWeek(ms), total });
    if (total > 0) {
      streak++;
      longest = Math.max(longest, streak);
      if (!best || total > best.total) best = { date, total };
    } else if (worked) streak = 0;
  }
  const total = days.reduce((sum, d) => sum + d.total, 0);
  const worked = days.filter((d) => d.total > 0).length;
  const hours = new Array<number>(24).fill(0);
  for (let h = 9; h < 17; h++) hours[h] = total / 8;
  return {
    range: 'all',
    start: days[0].date,
    end: days[days.length - 1].date,
    total,
    previous_total: 0,
    days_worked: worked,
    work_days: days.filter((d) => d.worked).length,
    average: Math.floor(total / worked),
    goal_minutes: 420,
    goal_days: days.filter((d) => d.total >= 7 * 3600).length,
    days,
    weeks,
    projects: [{ id: 1, name: 'Mon projet', color: null, archived: false, total }],
    tasks: [{ project_id: 1, parent_monday_id: '9001', label: 'Portail fournisseurs', subtask: 'Back', name: null, color: null, total }],
    weekdays,
    hours,
    avg_start: 9 * 3600,
    avg_end: 17 * 3600,
    avg_pauses: 1800,
    best_day: best,
    longest_streak: longest,
    leave_days: 1,
    recovery_balance: 3600,
    recovery_negative: false,
  };
}

/** Runs a self-contained function in the page under test, with its one argument, and answers its result. */
export type Evaluate = <T, A = undefined>(fn: (arg: A) => T, arg?: A) => Promise<T>;

/** The week chart of those five years: every week with its bar, labels apart, the years, one day of leave in the singular. */
export async function checkFiveYearChart(evaluate: Evaluate, language: 'fr' | 'en'): Promise<void> {
  const chart = await evaluate(weekChart);
  assert.ok(chart.columns >= 40 && chart.columns * 6 <= chart.width, `${chart.columns} columns over ${chart.width} px`);
  assert.equal(chart.drawn, chart.columns, 'every column has its bar');
  for (let i = 1; i < chart.labels.length; i++) {
    assert.ok(chart.labels[i].left >= chart.labels[i - 1].right, `${chart.labels[i - 1].text} and ${chart.labels[i].text} overlap`);
  }
  const year = suiteDate().getFullYear();
  for (const y of [year - 4, year - 3, year - 2, year - 1, year]) assert.ok(chart.labels.some((l) => l.text === String(y)), `year ${y}`);
  assert.match(chart.span, new RegExp(`${year - 5}.*→.*${year}`));
  assert.match(chart.first, new RegExp(language === 'fr' ? `^Semaines \\d+ à \\d+ \\(.*${year - 5}` : `^Weeks \\d+ to \\d+ \\(.*${year - 5}`));
  assert.match(chart.text, language === 'fr' ? /jour, cette année/ : /\bday, this year/);
  assert.doesNotMatch(chart.text, /\b1 days\b|\b1 jours\b/);
}

/** The stats tab at its present width: no week label over a bar, no figure broken, no text cut. */
export async function checkStatsLayout(evaluate: Evaluate, where: string): Promise<void> {
  const faults = {
    labelsOverBars: await evaluate(labelsOverBars),
    brokenFigures: await evaluate(brokenFigures, FIGURES),
    cutTexts: await evaluate(cutTexts),
  };
  assert.deepEqual(faults, { labelsOverBars: [], brokenFigures: [], cutTexts: [] }, where);
}
