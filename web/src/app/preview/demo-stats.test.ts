import { computeRecoveryBalance, computeStats, countLeaveDays, localMidnightOf, StatsEntry, StatsInput } from './demo-stats';
import { figures } from '../settings/tabs/stats/stats-format';
import { PreviewApi } from './preview-api';

const at = (date: string, h: number, m = 0) => localMidnightOf(date) + h * 3600 + m * 60;
const entry = (date: string, from: number, to: number, over: Partial<StatsEntry> = {}): StatsEntry => ({
  start: at(date, from),
  end: at(date, to),
  projectId: 1,
  mondayId: '7',
  label: 'Tunnel',
  color: 2,
  subtask: 'Front',
  name: null,
  ...over,
});
const input = (over: Partial<StatsInput>): StatsInput => ({
  range: '7d',
  today: '2026-03-25',
  firstDay: null,
  entries: [],
  projects: [{ id: 1, name: 'Mon projet', color: null, archived: false }],
  workDays: [1, 2, 3, 4, 5],
  restPattern: 'weekly',
  absences: [],
  goal: 420,
  ...over,
});

describe('demo statistics', () => {
  it('lists every week the period touches, even before its first day', () => {
    const stats = computeStats(input({}));
    expect(stats.start).toBe('2026-03-19');
    expect(stats.weeks.map((w) => [w.start, w.number])).toEqual([['2026-03-16', 12], ['2026-03-23', 13]]);
    expect(stats.days).toHaveLength(7);
    expect([stats.avg_start, stats.best_day, stats.average]).toEqual([null, null, 0]);
  });

  it('counts days, streaks, goals and averages', () => {
    const stats = computeStats(input({
      entries: [
        entry('2026-03-19', 9, 17),
        entry('2026-03-20', 9, 12),
        entry('2026-03-21', 10, 11, { mondayId: null, label: null, subtask: 'Front', name: 'Veille' }),
        entry('2026-03-23', 8, 12),
        entry('2026-03-23', 13, 17),
        entry('2026-03-10', 9, 10),
        entry('2026-03-12', 9, 10),
      ],
    }));
    expect(stats.total).toBe((8 + 3 + 1 + 8) * 3600);
    expect(stats.previous_total).toBe(3600);
    expect([stats.days_worked, stats.work_days, stats.goal_days]).toEqual([4, 5, 2]);
    expect(stats.best_day).toEqual({ date: '2026-03-19', total: 8 * 3600 });
    expect(stats.longest_streak).toBe(4);
    expect(stats.avg_pauses).toBe(Math.floor(3600 / 4));
    expect(stats.hours[9]).toBe(3 * 3600);
    expect(stats.hours[8]).toBe(3600);
    expect(stats.tasks.map((t) => [t.parent_monday_id, t.name, t.total])).toEqual([['7', null, 19 * 3600], [null, 'Veille', 3600]]);
    expect(stats.weekdays[5]).toBe(3600);
  });

  it('leaves a worked holiday and a worked Saturday out of the working days without entries', () => {
    // 1 May is a Friday; Thursday 30 April and Wednesday 6 May are working days without time.
    const stats = computeStats(input({
      today: '2026-05-06',
      entries: [entry('2026-05-01', 9, 11), entry('2026-05-02', 9, 10), entry('2026-05-04', 9, 17), entry('2026-05-05', 9, 17)],
    }));
    expect([stats.days_worked, stats.work_days]).toEqual([4, 4]);
    expect(figures(stats).missing).toBe(2);
  });

  it('counts partial leave in days and time on a rest day as recovery', () => {
    const absences = [
      { date: '2026-03-24', kind: 'leave' as const, minutes: 210 },
      { date: '2026-03-23', kind: 'leave' as const, minutes: null },
      { date: '2026-03-22', kind: 'leave' as const, minutes: null },
      { date: '2026-03-20', kind: 'recovery' as const, minutes: 60 },
    ];
    expect(countLeaveDays(absences, '2026-03-25', [1, 2, 3, 4, 5], 'weekly', 420)).toBe(1.5);
    const saturday: [number, number] = [at('2026-03-21', 10), at('2026-03-21', 12)];
    expect(computeRecoveryBalance([saturday], absences, '2026-03-25', [1, 2, 3, 4, 5], 'weekly', 420)).toBe(2 * 3600 - 3600);
  });

  it('answers the stats of the preview, with none in the empty scenario', async () => {
    const clock = () => new Date(2026, 2, 26, 15, 0).getTime();
    const stats = await new PreviewApi('stats', clock, 0).stats('30d');
    expect(stats.total).toBeGreaterThan(0);
    expect(stats.previous_total).toBe(Math.floor(stats.total * 0.96));
    expect(stats.projects.length).toBeGreaterThan(0);
    const empty = await new PreviewApi('stats-empty', clock, 0).stats('all');
    expect([empty.days_worked, empty.previous_total, empty.start]).toEqual([1, 0, '2025-09-01']);
    const week = await new PreviewApi('week-empty', clock, 0).weekReport(null);
    expect([week.total, week.summary, week.to_declare]).toEqual([0, '', []]);
    await expect(new PreviewApi('stats', clock, 0).stats('7D')).rejects.toMatchObject({ code: 'invalid_date' });
  });
});
