import { computed, DOCUMENT, effect, inject, Injectable, signal } from '@angular/core';

export type Theme = 'dark' | 'light' | 'contrast';
export type ThemePreference = 'auto' | Theme;
export type Accent = 'pendro' | 'morvane' | 'jade' | 'ostrel' | 'unicorn';

export interface AccentInfo {
  value: Accent;
  label: string;
  hidden: boolean;
}

/** In the order the appearance settings list them. */
export const ACCENTS: readonly AccentInfo[] = [
  { value: 'pendro', label: 'Pendro', hidden: false },
  { value: 'morvane', label: 'Morvane', hidden: false },
  { value: 'jade', label: 'Jade', hidden: false },
  { value: 'ostrel', label: 'Ostrel', hidden: false },
  { value: 'unicorn', label: 'Unicorn', hidden: true },
];

const KEY_THEME = 'pendro:theme';
const KEY_ACCENT = 'pendro:accent';
const KEY_SECRETS = 'pendro:secrets';
const KEY_SPARKLES = 'pendro:sparkles';

const PREFERENCES: readonly string[] = ['auto', 'dark', 'light', 'contrast'];

function isAccent(value: unknown): value is Accent {
  return ACCENTS.some((a) => a.value === value);
}

function read(key: string): string | null {
  try {
    return globalThis.localStorage?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

function write(key: string, value: string): void {
  try {
    globalThis.localStorage?.setItem(key, value);
  } catch {
    // Without storage the choice lasts for this page only.
  }
}

function readFound(): Accent[] {
  try {
    const parsed: unknown = JSON.parse(read(KEY_SECRETS) ?? '[]');
    return Array.isArray(parsed) ? parsed.filter(isAccent) : [];
  } catch {
    return [];
  }
}

/** Owns the page's data-theme and data-accent, the stored choices and the sparkles wish. */
@Injectable({ providedIn: 'root' })
export class ThemeService {
  private readonly document = inject(DOCUMENT);

  private readonly found = signal<Accent[]>(readFound());
  private readonly pref = signal<ThemePreference>('auto');
  private readonly system = signal<Theme>('dark');
  private readonly accentValue = signal<Accent>('pendro');
  private readonly sparklesOn = signal(read(KEY_SPARKLES) !== 'false');
  private readonly reduced = signal(false);

  readonly preference = this.pref.asReadonly();
  readonly accent = this.accentValue.asReadonly();
  readonly sparkles = this.sparklesOn.asReadonly();
  readonly reducedMotion = this.reduced.asReadonly();

  readonly theme = computed<Theme>(() => {
    const p = this.pref();
    return p === 'auto' ? this.system() : p;
  });
  readonly sparklesActive = computed(
    () => this.accentValue() === 'unicorn' && this.sparklesOn() && !this.reduced(),
  );
  readonly visibleAccents = computed(() => ACCENTS.filter((a) => this.isAvailable(a.value)));

  constructor() {
    this.followSystem();

    const storedTheme = read(KEY_THEME);
    if (storedTheme !== null && PREFERENCES.includes(storedTheme)) this.pref.set(storedTheme as ThemePreference);
    const storedAccent = read(KEY_ACCENT);
    if (isAccent(storedAccent)) this.accentValue.set(storedAccent);

    const root = this.document.documentElement;
    effect(() => {
      root.setAttribute('data-theme', this.theme());
      write(KEY_THEME, this.pref());
    });
    effect(() => {
      const accent = this.accentValue();
      root.setAttribute('data-accent', accent);
      write(KEY_ACCENT, accent);
    });
  }

  select(preference: ThemePreference): void {
    this.pref.set(preference);
  }

  selectAccent(value: string): void {
    if (this.isAvailable(value)) this.accentValue.set(value as Accent);
  }

  setSparkles(on: boolean): void {
    this.sparklesOn.set(on);
    write(KEY_SPARKLES, on ? 'true' : 'false');
  }

  activateSecretAccent(value: Accent = 'unicorn'): void {
    this.accentValue.set(value);
    if (!this.found().includes(value)) {
      const next = [...this.found(), value];
      this.found.set(next);
      write(KEY_SECRETS, JSON.stringify(next));
    }
  }

  isAvailable(value: string): boolean {
    const info = ACCENTS.find((a) => a.value === value);
    if (!info) return false;
    return !info.hidden || this.found().includes(info.value) || this.accentValue() === info.value;
  }

  private followSystem(): void {
    const view = this.document.defaultView;
    if (!view || typeof view.matchMedia !== 'function') return;
    const motion = view.matchMedia('(prefers-reduced-motion: reduce)');
    this.reduced.set(motion.matches);
    motion.addEventListener('change', (e) => this.reduced.set(e.matches));
    const light = view.matchMedia('(prefers-color-scheme: light)');
    this.system.set(light.matches ? 'light' : 'dark');
    light.addEventListener('change', (e) => this.system.set(e.matches ? 'light' : 'dark'));
  }
}
