import { Language } from './language';

/** The sounds the native side accepts for the countdown's end. */
export const TIMER_SOUNDS = ['Glass', 'Ping', 'Hero', 'Funk', 'Submarine', 'Tink'] as const;

const FRENCH_SOUND_LABELS: Readonly<Record<string, string>> = {
  Glass: 'Cloche',
  Ping: 'Ping',
  Hero: 'Fanfare',
  Funk: 'Funk',
  Submarine: 'Sous-marin',
  Tink: 'Tintement',
};

/** French shows its own names for the sounds; English keeps the sounds' names. */
export function timerSoundLabel(sound: string, language: Language): string {
  if (language !== 'fr' || !Object.prototype.hasOwnProperty.call(FRENCH_SOUND_LABELS, sound)) return sound;
  return FRENCH_SOUND_LABELS[sound];
}
