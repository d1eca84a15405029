import { PreviewApi } from '../preview/preview-api';
import { formatDayLabel, weekdayLabels } from '../format';
import { generalChoices } from '../settings/tabs/general/general-choices';
import { restHint } from '../settings/tabs/general/rest-hint';
import { absences, count, periodSpan, weekdayNames } from '../settings/tabs/stats/stats-format';
import { declaredLine, weekSpan, weekSubtitle, weekTotalText } from '../settings/tabs/week/week-format';
import { RELEASES } from '../settings/tabs/whats-new/releases';
import { TEXTS_FR, translator } from './index';
import { TIMER_SOUNDS, timerSoundLabel } from './timer-sounds';

// In French a space comes inside « » and before : ; ? !. A plain one lets the sign begin or end a
// line alone ("»." wrapped onto a line of its own): each must be a no-break space.
const LOOSE = /[^\S\u00a0\u202f][:;?!»]|«[^\S\u00a0\u202f]/;

/** The places in a text where a plain space lets a sign stand alone, shown with what surrounds them. */
function looseSpaces(text: string): string[] {
  const found: string[] = [];
  const all = new RegExp(LOOSE.source, 'g');
  for (let m = all.exec(text); m; m = all.exec(text)) found.push(text.slice(Math.max(0, m.index - 12), m.index + 12));
  return found;
}

function offenders(texts: Readonly<Record<string, string>>): Record<string, string[]> {
  return Object.fromEntries(Object.entries(texts).map(([key, text]) => [key, looseSpaces(text)]).filter(([, found]) => found.length > 0));
}

describe('French texts of the page', () => {
  it('hold a no-break space, never a plain one, inside « » and before : ; ? !', () => {
    const releases = Object.fromEntries(
      RELEASES.flatMap((r) => [
        [`${r.version} title`, r.title],
        ...r.notes.flatMap((n, i) => [[`${r.version} note ${i}`, n.text], [`${r.version} how ${i}`, n.how ?? '']]),
      ]),
    );
    const sounds = Object.fromEntries(TIMER_SOUNDS.map((sound) => [sound, timerSoundLabel(sound, 'fr')]));
    expect({ ...offenders(TEXTS_FR), ...offenders(releases), ...offenders(sounds) }).toEqual({});
  });

  it('find a plain space where it would let a sign stand alone, and only there', () => {
    expect(looseSpaces('Déplace « bin/other-tool » hors de ce dossier.')).toHaveLength(2);
    expect(looseSpaces('Total : 7 h ; fini ? oui !')).toHaveLength(4);
    expect(looseSpaces('Déplace\u00a0«\u00a0bin/other-tool\u00a0» hors de ce dossier\u00a0: 14:05, https://a.b/?c=1')).toEqual([]);
  });

  // The texts the page builds from its tables and the dates and numbers the browser writes.
  it('built by the format functions keep their signs bound', async () => {
    const t = translator(TEXTS_FR);
    const api = new PreviewApi('idle', () => Date.now(), 0);
    const [week, stats, settings] = await Promise.all([api.weekReport(null), api.stats('month'), api.settingsSnapshot('all')]);
    const choices = generalChoices(settings, 'fr', t);
    const built: Record<string, string> = {
      weekSubtitle: weekSubtitle(week, 'fr', t),
      weekSpan: weekSpan(week, 'fr', t),
      declared: declaredLine({ ...week, declared: [week.start], to_declare: [week.end] }, 'fr', t) ?? '',
      weekTotal: weekTotalText(week, t),
      restEven: restHint('biweekly:6', week.today, 'fr', t),
      restOdd: restHint('biweekly-odd:1,6', week.today, 'fr', t),
      day: formatDayLabel(week.today, 'fr'),
      weekdays: weekdayLabels('fr').map((d) => d.name).join(' ') + weekdayNames('fr').join(' '),
      period: periodSpan(week.start, week.end, 'fr'),
      count: count(t, 'stats.days.missing', 2),
      absences: JSON.stringify(absences({ ...stats, leave_days: 1.5 }, 'fr')),
      ...Object.fromEntries(Object.entries(choices).map(([key, list]) => [key, (list as { label: string }[]).map((c) => c.label).join(' | ')])),
    };
    expect(offenders(built)).toEqual({});
  });
});
