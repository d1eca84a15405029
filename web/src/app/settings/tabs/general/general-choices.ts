import type { SettingsSnapshot } from '../../../bridge/wire';
import {
  ABSENCE_CHOICES, Choice, CLOSE_REMINDER_CHOICES, formatHm, formatMinutes, FORGOTTEN_CHOICES, GOAL_CHOICES, ROUNDING_CHOICES,
  sortedWithCurrent, TIMER_REMINDER_CHOICES, withCurrent,
} from '../../../format';
import { fill, Language, TIMER_SOUNDS, timerSoundLabel, Translate } from '../../../i18n';

export interface GeneralChoices {
  goal: Choice<string>[];
  reminder: Choice<string>[];
  rounding: Choice<string>[];
  absence: Choice<string>[];
  forgotten: Choice<string>[];
  timerReminder: Choice<string>[];
  sound: Choice<string>[];
}

function numeric(list: readonly number[], current: number, label: (n: number) => string, none: string): Choice<string>[] {
  const options = list.map((n) => ({ value: String(n), label: n === 0 ? none : label(n) }));
  return sortedWithCurrent(options, String(current), current === 0 ? none : label(current));
}

/** The stepper lists of the General tab, each with the stored value among its choices. */
export function generalChoices(snap: SettingsSnapshot, language: Language, t: Translate): GeneralChoices {
  const none = t('settings.general.none');
  const minutes = (n: number) => fill(t('settings.general.minutes'), { count: n });
  const reminder = snap.close_reminder ?? '';
  return {
    goal: numeric(GOAL_CHOICES, snap.daily_goal_minutes, (n) => formatHm(n * 60), none),
    reminder: sortedWithCurrent(
      CLOSE_REMINDER_CHOICES.map((value) => ({ value, label: value === '' ? none : value })),
      reminder,
      reminder === '' ? none : reminder,
    ),
    rounding: numeric(ROUNDING_CHOICES, snap.rounding_minutes, minutes, none),
    absence: numeric(ABSENCE_CHOICES, snap.absence_minutes, formatMinutes, none),
    forgotten: numeric(FORGOTTEN_CHOICES, snap.forgotten_lot_minutes, formatMinutes, none),
    timerReminder: numeric(TIMER_REMINDER_CHOICES, snap.timer_reminder_minutes, formatMinutes, none),
    sound: withCurrent(
      TIMER_SOUNDS.map((s) => ({ value: s as string, label: timerSoundLabel(s, language) })),
      snap.timer_sound,
      snap.timer_sound,
    ),
  };
}
