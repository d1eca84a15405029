import { computed, Injectable, signal } from '@angular/core';
import { Language } from './language';
import { fill, translator } from './texts';
import { TEXTS_EN } from './texts.en';
import { TEXTS_FR } from './texts.fr';

const STORAGE_KEY = 'pendro:lang';

function storedLanguage(): Language | null {
  try {
    const value = globalThis.localStorage?.getItem(STORAGE_KEY);
    return value === 'fr' || value === 'en' ? value : null;
  } catch {
    return null;
  }
}

/** The language the page starts in: the stored choice, else French for a French browser, else English. */
export function initialLanguage(): Language {
  const stored = storedLanguage();
  if (stored) return stored;
  const tag = (globalThis.navigator?.language ?? '').toLowerCase();
  return tag.startsWith('fr') ? 'fr' : 'en';
}

const TRANSLATORS = { fr: translator(TEXTS_FR), en: translator(TEXTS_EN) } as const;

@Injectable({ providedIn: 'root' })
export class LanguageService {
  private readonly current = signal<Language>(initialLanguage());

  readonly language = this.current.asReadonly();
  readonly t = computed(() => TRANSLATORS[this.current()] ?? TRANSLATORS.fr);
  readonly fill = fill;

  set(language: Language): void {
    this.current.set(language);
    try {
      globalThis.localStorage?.setItem(STORAGE_KEY, language);
    } catch {
      // A page without storage keeps the choice for this session only.
    }
  }
}
