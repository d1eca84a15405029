import { TEXTS_EN, TEXTS_FR, translator } from '../../../i18n';
import { restHint } from './rest-hint';

const en = translator(TEXTS_EN);
const fr = translator(TEXTS_FR);
const lead = 'Rest weeks alternate from one week to the next: ';

// The weeks of the native week report's test: Saturday rests in the weeks of 21 December 2026 and
// 4 January 2027 (an odd ISO week), not in those of 14 and 28 December and 11 January.
describe('rest every other week: the hint', () => {
  it.each([
    ['2026-12-16', 'biweekly:6', `${lead}next rest week from Monday, December 21.`],
    ['2026-12-26', 'biweekly:6', `${lead}this is a rest week.`],
    ['2026-12-31', 'biweekly:6', `${lead}next rest week from Monday, January 4.`],
    ['2027-01-04', 'biweekly:6', `${lead}this is a rest week.`],
    ['2027-01-10', 'biweekly:6', `${lead}this is a rest week.`],
    ['2027-01-11', 'biweekly:6', `${lead}next rest week from Monday, January 18.`],
    ['2027-01-13', 'biweekly-odd:6', `${lead}this is a rest week.`],
    ['2026-12-31', 'biweekly-odd:1,6', `${lead}this is a rest week.`],
    ['2026-12-23', 'weekly', `${lead}this week counts as even.`],
    ['2027-01-06', 'weekly', `${lead}this week counts as even.`],
    ['2027-01-13', 'weekly', `${lead}this week counts as odd.`],
  ])('on %s with %s', (today, pattern, text) => expect(restHint(pattern, today, 'en', en)).toBe(text));

  it('says it in French, without ISO weeks in either language', () => {
    expect(restHint('biweekly:6', '2026-12-31', 'fr', fr)).toBe(
      'Les semaines de repos alternent d’une semaine à l’autre\u00a0: prochaine semaine de repos à partir du lundi 4 janvier.',
    );
    expect(restHint('weekly', '2027-01-13', 'fr', fr)).toBe('Les semaines de repos alternent d’une semaine à l’autre\u00a0: celle-ci compte comme impaire.');
    for (const t of [en, fr]) expect(restHint('weekly', '2027-01-06', 'en', t)).not.toMatch(/ISO/);
  });
});
