import { TestBed } from '@angular/core/testing';
import type { Stats, WeekDay, WeekReport } from '../bridge/wire';
import { PREVIEW_SCENARIO, providePendro } from '../bridge/providers';
import { formatHm, formatMinutes } from '../format';
import { formatGoal as dayGoal } from '../settings/day/day-format';
import { formatLength } from '../settings/day/entry-rules';
import { StatsStore } from '../settings/stores';
import { reportFailureText } from '../settings/tabs/about/report-form';
import { absences, dayDetail, formatWholeHours } from '../settings/tabs/stats/stats-format';
import { StatsTabComponent } from '../settings/tabs/stats/stats-tab.component';
import { barText, formatGoal as weekGoal, remainingText, segmentText, weekChart, weekDayView } from '../settings/tabs/week/week-format';
import { RELEASES } from '../settings/tabs/whats-new/releases';
import { RELEASES_EN } from '../settings/tabs/whats-new/releases.en';
import { Language } from './language';
import { labelled, Translate, translator } from './texts';
import { TEXTS_EN } from './texts.en';
import { TEXTS_FR } from './texts.fr';

const T: Record<Language, Translate> = { en: translator(TEXTS_EN), fr: translator(TEXTS_FR) };
const nb = (text: string) => text.replace(/ /g, '\u00a0');

const stats = (over: Partial<Stats>): Stats => ({
  range: '30d', start: '2026-12-01', end: '2026-12-31', total: 0, previous_total: 0, days_worked: 0, work_days: 0,
  average: 0, goal_minutes: 480, goal_days: 0, days: [], weeks: [], projects: [], tasks: [], weekdays: [0, 0, 0, 0, 0, 0, 0],
  hours: new Array(24).fill(0), avg_start: null, avg_end: null, avg_pauses: 0, best_day: null, longest_streak: 0,
  leave_days: 0, recovery_balance: 0, recovery_negative: false, ...over,
});

const weekDay = (date: string, over: Partial<WeekDay>): WeekDay => ({
  date, weekday: 1, worked: true, off: null, status: 'open', total: 0, lines_total: 0, has_entries: false,
  parents: [], lines: [], no_id: [], entries: [], ...over,
});

const week = (days: WeekDay[]): WeekReport => ({
  start: '2026-12-14', end: '2026-12-20', today: '2026-12-16', days, goal_minutes: 420, goal_total: 0,
  total: days.reduce((a, d) => a + d.total, 0), lines: [], no_id: [], no_id_total: 0, lines_total: 0,
  rounding_minutes: 0, declared: [], to_declare: [], summary: '',
});

describe('the page’s punctuation', () => {
  // English sets the colon against the label; French spaces it with a space that never breaks, so
  // the colon never starts a line.
  const monday = stats({ days: [{ date: '2026-12-14', weekday: 1, worked: true, off: null, total: 4 * 3600 + 35 * 60 }] });
  const mondayOff = stats({ days: [{ date: '2026-12-14', weekday: 1, worked: false, off: { kind: 'leave', name: null, minutes: null }, total: 0 }] });
  const worked = weekDay('2026-12-14', { total: 4 * 3600 + 35 * 60, has_entries: true });
  const sprintLines = [{ monday_id: '4521', label: 'Recette du sprint 42', color: null, subtasks: [['Front', 8400]] as [string, number][], total: 8400 }];
  const sprint = {
    ...week([weekDay('2026-12-14', {
      total: 3 * 3600, has_entries: true, parents: [{ monday_id: '4521', seconds: 8400 }, { monday_id: null, seconds: 2400 }],
      lines: sprintLines, no_id: [['Point', 2400]],
    })]),
    lines: sprintLines,
  };
  it.each([
    ['Stats day detail', (l: Language) => dayDetail(monday, '2026-12-14', l, T[l]),
      `Mon, Dec 14: ${nb('4 h 35')} · 57% of the goal`, `lun. 14 déc.\u00a0: ${nb('4 h 35')} · 57\u00a0% de l’objectif`],
    ['Stats day detail without time', (l: Language) => dayDetail(mondayOff, '2026-12-14', l, T[l]),
      'Mon, Dec 14: No time · leave', 'lun. 14 déc.\u00a0: Aucun temps · congé'],
    ['Week column for a screen reader', (l: Language) => barText(weekChart(week([worked]), l).bars[0], T[l]).split(', ')[0],
      `Mon 14: ${nb('4 h 35')}`, `lun. 14\u00a0: ${nb('4 h 35')}`],
    ['Week column and its parts for a screen reader', (l: Language) => barText(weekChart(sprint, l).bars[0], T[l]),
      `Mon 14: ${nb('3 h 00')}, ${nb('4 h 00')} left to reach the goal, including Recette du sprint 42: ${nb('2 h 20')}, Named tasks: ${nb('0 h 40')}`,
      `lun. 14\u00a0: ${nb('3 h 00')}, ${nb('4 h 00')} pour atteindre l’objectif, dont Recette du sprint 42\u00a0: ${nb('2 h 20')}, Tâches nommées\u00a0: ${nb('0 h 40')}`],
    ['Week column part’s tooltip', (l: Language) => segmentText(weekChart(sprint, l).bars[0].segments[0], T[l]),
      `Recette du sprint 42: ${nb('2 h 20')}`, `Recette du sprint 42\u00a0: ${nb('2 h 20')}`],
    // A field is named alone: the label's marker (" · optional") is no part of what was refused.
    ['report refused for its fields', (l: Language) => reportFailureText({ code: 'report_invalid', message: 'title, email, description' }, T[l]),
      'Some fields were refused: Title, Your address, Message', 'Des champs ont été refusés\u00a0: Titre, Ton adresse, Message'],
    ['a label and its value', (l: Language) => labelled(T[l], 'Total', '7 h'), 'Total: 7 h', 'Total\u00a0: 7 h'],
  ])('%s', (_, build, en, fr) => {
    expect(build('en')).toBe(en);
    expect(build('fr')).toBe(fr);
  });

  describe('the Stats tab’s screen-reader texts', () => {
    afterEach(() => {
      TestBed.resetTestingModule();
      localStorage.clear();
    });

    it.each([
      ['en', ': '],
      ['fr', '\u00a0: '],
    ] as const)('set the colon as the language does (%s)', async (language, colon) => {
      localStorage.setItem('pendro:lang', language);
      TestBed.configureTestingModule({ providers: [providePendro(), { provide: PREVIEW_SCENARIO, useValue: 'stats' }] });
      await TestBed.inject(StatsStore).load();
      const fixture = TestBed.createComponent(StatsTabComponent);
      await fixture.whenStable();
      const said = [...(fixture.nativeElement as HTMLElement).querySelectorAll('.heat .sr-only')].map((el) => el.textContent!.trim());
      expect(said.length).toBeGreaterThan(0);
      for (const text of said) {
        expect(text).toContain(colon);
        expect(text).not.toMatch(/[^\S\u00a0]:|:\S|[ \t]h\b/);
      }
      fixture.destroy();
    });
  });

  // A figure and its unit, and the parts of a duration, are bound by no-break spaces: "5 h 25"
  // never leaves "25" alone at the start of the next line, nor a sign alone at the end of one.
  it.each([
    ['formatHm', formatHm(5 * 3600 + 25 * 60), '5 h 25'],
    ['formatMinutes, minutes', formatMinutes(45), '45 min'],
    ['formatMinutes, hours', formatMinutes(90), '1 h 30'],
    ['formatMinutes, whole hours', formatMinutes(120), '2 h'],
    ['the Day’s goal', dayGoal(7.5 * 3600), '7 h 30'],
    ['the Week’s goal', weekGoal(7 * 3600), '7 h'],
    ['an entry’s length', formatLength(65 * 60), '1 h 05'],
    ['an entry’s length, minutes', formatLength(20 * 60), '20 min'],
    ['the Stats’ whole hours', formatWholeHours(38 * 3600), '38 h'],
    ['the Stats’ negative recovery', absences(stats({ recovery_balance: -5400 }), 'fr')!.recovery, '− 1 h 30'],
  ])('%s keeps one duration on one line', (_, text, plain) => {
    expect(text).toBe(nb(plain));
  });

  it.each([
    [5 * 3600 + 35 * 60, '− 1 h 25'],
    [7 * 3600 + 25 * 60, '+ 0 h 25'],
  ])('the Week’s time off the goal, %i s worked, keeps its sign with it', (total, plain) => {
    const day = weekDay('2026-12-15', { total, has_entries: true });
    expect(remainingText(weekDayView(day, week([day]), 'en').remaining, T.en)).toBe(nb(plain));
  });

  it('no text of the tables parts a figure from its unit or its per cent sign with a breaking space', () => {
    const loose = /(\d|\})[^\S\u00a0\u202f](h|min|j|%)(?![\p{L}\d])|(^|\s)[+−][^\S\u00a0\u202f]\d/u;
    const notes = [...RELEASES, ...Object.values(RELEASES_EN)].flatMap((r) => r.notes.flatMap((n) => [n.text, n.how ?? '']));
    const texts = [...Object.entries(TEXTS_EN), ...Object.entries(TEXTS_FR), ...notes.map((n, i) => [`note ${i}`, n] as const)];
    expect(texts.filter(([, text]) => loose.test(text))).toEqual([]);
  });
});
