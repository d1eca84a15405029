import { isRestWeek, nextMonday, readRestPattern } from '../../../format';
import { fill, Language, Translate } from '../../../i18n';

/**
 * The hint under "Rest every other week": the weeks alternate without regard to week numbers, so
 * it tells where `today` stands: without a pattern, whether this week counts as even or odd; with
 * one, whether this is a rest week or from which Monday the next one runs.
 */
export function restHint(pattern: string, today: string, language: Language, t: Translate): string {
  const { mode } = readRestPattern(pattern);
  if (mode === 'weekly') return t(isRestWeek(today, 'even') ? 'settings.general.rest.hint' : 'settings.general.rest.hint.odd');
  if (isRestWeek(today, mode)) return t('settings.general.rest.hint.now');
  const [y, m, d] = nextMonday(today).split('-').map(Number);
  const date = new Intl.DateTimeFormat(language, { weekday: 'long', day: 'numeric', month: 'long' }).format(new Date(y, m - 1, d, 12));
  return fill(t('settings.general.rest.hint.next'), { date });
}
