import type { Stats, StatsDay } from '../../../bridge/wire';
import { TEXTS_EN, TEXTS_FR, translator } from '../../../i18n';
import { absences, count, deltaText, figures, formatMinuteOfDay, formatWholeHours, heatMove, heatWeeks, periodSpan, topTasks, weekBars } from './stats-format';

const t = translator(TEXTS_EN);

function stats(over: Partial<Stats> = {}): Stats {
  return {
    range: '30d', start: '2026-11-01', end: '2026-11-30', total: 36000, previous_total: 0, days_worked: 2, work_days: 3,
    average: 18000, goal_minutes: 420, goal_days: 1, days: [], weeks: [], projects: [], tasks: [], weekdays: [0, 0, 0, 0, 0, 0, 0],
    hours: new Array(24).fill(0), avg_start: null, avg_end: null, avg_pauses: 0, best_day: null, longest_streak: 0,
    leave_days: 0, recovery_balance: 0, recovery_negative: false, ...over,
  };
}

describe('stats figures and formats', () => {
  it.each([
    [{ total: 3600, previous_total: 3600 }, 0, '±0'],
    [{ total: 4500, previous_total: 3600 }, 25, '+25'],
    [{ total: 1800, previous_total: 3600 }, -50, '−50'],
  ])('compares %j with the previous period', (over, delta, text) => {
    const f = figures(stats(over));
    expect(f.delta).toBe(delta);
    expect(deltaText(f.delta!)).toBe(text);
  });

  it('has no delta without a previous total, and the goal share', () => {
    const f = figures(stats());
    expect([f.delta, f.goalShare]).toEqual([null, 50]);
    expect(figures(stats({ days_worked: 0, work_days: 0 })).goalShare).toBe(0);
  });

  describe('working days without entries', () => {
    const day = (date: string, weekday: number, total: number, worked: boolean, off: StatsDay['off'] = null): StatsDay =>
      ({ date, weekday, worked, off, total });
    // A worked holiday and a worked Saturday count as days worked, not as working days.
    const week = [
      day('2026-11-09', 1, 3600, true), day('2026-11-10', 2, 0, true), day('2026-11-11', 3, 7200, false, { kind: 'holiday', name: 'Armistice', minutes: null }),
      day('2026-11-12', 4, 0, true), day('2026-11-13', 5, 5400, true), day('2026-11-14', 6, 1800, false, { kind: 'rest', name: null, minutes: null }),
      day('2026-11-15', 7, 0, false, { kind: 'rest', name: null, minutes: null }),
    ];
    const withTime = (date: string) => week.map((d) => (d.date === date ? { ...d, total: 600 } : d));

    it.each([
      ['two empty working days', week, 2, '2 working days without entries', '2 jours ouvrés sans entrée'],
      ['one', withTime('2026-11-10'), 1, '1 working day without entries', '1 jour ouvré sans entrée'],
      ['none', withTime('2026-11-10').map((d) => (d.date === '2026-11-12' ? { ...d, total: 60 } : d)), 0,
        '0 working days without entries', '0 jours ouvrés sans entrée'],
    ])('%s', (_name, days, missing, en, fr) => {
      // As the native side counts them: the worked holiday and Saturday are days worked too.
      const f = figures(stats({ days, days_worked: days.filter((d) => d.total > 0).length, work_days: 4 }));
      expect(f.missing).toBe(missing);
      expect(count(t, 'stats.days.missing', f.missing)).toBe(en);
      expect(count(translator(TEXTS_FR), 'stats.days.missing', f.missing)).toBe(fr);
    });
  });

  it.each([
    [0, '00:00'], [8 * 3600 + 29, '08:00'], [8 * 3600 + 30, '08:01'], [86370, '00:00'],
  ])('writes %i s after midnight as %s', (seconds, text) => expect(formatMinuteOfDay(seconds)).toBe(text));

  it('rounds whole hours and writes a negative recovery balance with a spaced minus sign', () => {
    expect(formatWholeHours(5399)).toBe('1\u00a0h');
    expect(absences(stats(), 'en')).toBeNull();
    expect(absences(stats({ recovery_balance: -5400, recovery_negative: true, leave_days: 2.5 }), 'fr')).toEqual({
      leave: '2,5', leaveHint: 'stats.absences.leave.hint', recovery: '−\u00a01\u00a0h\u00a030', negative: true,
    });
  });

  it.each([
    [1, 'en', 'day, this year'], [1.5, 'en', 'days, this year'], [1.5, 'fr', 'jour, cette année'], [2, 'fr', 'jours, cette année'],
  ] as const)('writes %d days of leave with the hint %s (%s)', (days, language, hint) => {
    const a = absences(stats({ leave_days: days }), language)!;
    expect(translator(language === 'en' ? TEXTS_EN : TEXTS_FR)(a.leaveHint)).toBe(hint);
  });

  it.each([
    ['2026-11-14', '2026-12-13', 'Nov 14 → Dec 13'],
    ['2021-12-01', '2026-12-13', 'Dec 1, 2021 → Dec 13, 2026'],
  ])('spans %s to %s as %s', (start, end, text) => expect(periodSpan(start, end, 'en')).toBe(text));
});

describe('stats charts', () => {
  const d = (date: string, weekday: number, total: number, worked = true): StatsDay => ({ date, weekday, worked, off: null, total });

  it('sets the weekly goal from the distinct worked weekdays', () => {
    const bars = weekBars(stats({
      days: [d('2026-11-02', 1, 0), d('2026-11-03', 2, 0), d('2026-11-09', 1, 0), d('2026-11-08', 7, 0, false)],
      weeks: [{ start: '2026-11-02', number: 45, total: 14 * 3600 }, { start: '2026-11-09', number: 46, total: 3600 }],
    }));
    expect(bars.goal).toBe(2 * 420 * 60);
    expect(bars.bars.map((b) => b.reached)).toEqual([true, false]);
    expect(bars.goalHeight).toBe(1);
    expect(weekBars(stats({ goal_minutes: 0 })).goalHeight).toBeNull();
  });

  it('keeps the last five heat rows, each starting on its Monday', () => {
    const days: StatsDay[] = [];
    for (let i = 0; i < 45; i++) {
      const date = new Date(2026, 9, 1 + i, 12);
      const iso = `${date.getFullYear()}-${String(date.getMonth() + 1).padStart(2, '0')}-${String(date.getDate()).padStart(2, '0')}`;
      days.push(d(iso, ((date.getDay() + 6) % 7) + 1, i === 44 ? 7200 : 3600));
    }
    const rows = heatWeeks(stats({ days, weeks: [{ start: '2026-11-09', number: 46, total: 0 }] }));
    expect(rows).toHaveLength(5);
    expect(rows[0].start).toBe('2026-10-12');
    expect(rows.find((r) => r.start === '2026-11-09')?.number).toBe(46);
    expect(rows[4].cells.filter((c) => c.date == null).length).toBeGreaterThan(0);
    expect(rows[4].cells.find((c) => c.date === '2026-11-14')?.level).toBe(1);
  });

  it('keeps five tasks with time, titled by label, ID or name', () => {
    const task = (over: object) => ({ project_id: 1, parent_monday_id: null, label: null, subtask: 'Front', name: null, color: null, total: 60, ...over });
    const top = topTasks(stats({ tasks: [
      task({ parent_monday_id: 'T-1', label: 'Billing', total: 120 }), task({ parent_monday_id: 'T-2' }), task({ name: 'Meeting' }),
      task({}), task({ total: 0, name: 'none' }), task({ name: 'e' }), task({ name: 'f' }),
    ] }));
    expect(top.map((x) => [x.title, x.subtask, x.width])).toEqual([
      ['Billing', 'Front', 100], ['T-2', 'Front', 50], ['Meeting', null, 50], ['?', null, 50], ['e', null, 50],
    ]);
  });

  describe('the arrows in the day grid', () => {
    // From Wednesday 4 to Thursday 19 November: a first and a last week each with days outside the period.
    const days: StatsDay[] = Array.from({ length: 16 }, (_, i) => {
      const date = `2026-11-${String(4 + i).padStart(2, '0')}`;
      return { date, weekday: ((2 + i) % 7) + 1, worked: true, off: null, total: 3600 };
    });
    const rows = heatWeeks(stats({ days }));

    it.each([
      ['2026-11-08', 'ArrowRight', '2026-11-09', 'Sunday to the next Monday'],
      ['2026-11-09', 'ArrowLeft', '2026-11-08', 'Monday to the Sunday before'],
      ['2026-11-04', 'ArrowLeft', '2026-11-04', 'the first day stays'],
      ['2026-11-19', 'ArrowRight', '2026-11-19', 'the last day stays'],
      ['2026-11-12', 'ArrowUp', '2026-11-05', 'a week before'],
      ['2026-11-05', 'ArrowDown', '2026-11-12', 'a week after'],
      ['2026-11-09', 'ArrowUp', '2026-11-09', 'no Monday before the period: stays'],
      ['2026-11-13', 'ArrowDown', '2026-11-13', 'no Friday after the period: stays'],
      ['2026-11-12', 'Home', '2026-11-04', 'Home: the first day'],
      ['2026-11-05', 'End', '2026-11-19', 'End: the last day'],
      ['2026-11-12', 'Enter', null, 'a key the grid leaves alone'],
    ])('from %s, %s goes to %s (%s)', (from, key, to, _case) => {
      expect(heatMove(rows, from, key)).toBe(to);
    });
  });
});

