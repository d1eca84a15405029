import type { SettingsSnapshot } from '../../../bridge/wire';
import { TEXTS_EN, TEXTS_FR, translator } from '../../../i18n';
import { generalChoices } from './general-choices';

const base = {
  daily_goal_minutes: 420, close_reminder: null, rounding_minutes: 0, absence_minutes: 10, forgotten_lot_minutes: 0,
  timer_reminder_minutes: 0, timer_sound: 'Glass',
} as SettingsSnapshot;

describe('General tab choices', () => {
  it('puts a stored value outside a list in its place, labelled like the others', () => {
    const c = generalChoices({ ...base, daily_goal_minutes: 450, close_reminder: '18:45', rounding_minutes: 7 }, 'en', translator(TEXTS_EN));
    const around = (list: { value: string; label: string }[], value: string) => {
      const i = list.findIndex((o) => o.value === value);
      return list.slice(i - 1, i + 2).map((o) => o.label);
    };
    expect(around(c.goal, '450')).toEqual(['7\u00a0h\u00a000', '7\u00a0h\u00a030', '8\u00a0h\u00a000']);
    expect(around(c.reminder, '18:45')).toEqual(['18:30', '18:45', '19:00']);
    expect(c.reminder[0]).toEqual({ value: '', label: 'None' });
    expect(c.rounding.map((o) => o.label)).toEqual(['None', '5\u00a0min', '7\u00a0min', '10\u00a0min', '15\u00a0min']);
  });

  it('names the sounds in French and keeps an unknown stored sound at the end', () => {
    const c = generalChoices({ ...base, timer_sound: 'Bell' }, 'fr', translator(TEXTS_FR));
    expect(c.sound.find((o) => o.value === 'Hero')?.label).toBe('Fanfare');
    expect(c.sound.at(-1)).toEqual({ value: 'Bell', label: 'Bell' });
    expect(c.absence.map((o) => o.label)).toEqual(['Aucun', '5\u00a0min', '10\u00a0min', '15\u00a0min', '20\u00a0min', '30\u00a0min']);
  });
});
