import { TestBed } from '@angular/core/testing';
import { ThemeService } from './theme.service';

type Listener = (e: { matches: boolean }) => void;

/** A controllable stand-in for the system's colour scheme and motion settings. */
function fakeSystem(initial: Record<string, boolean>) {
  const state = { ...initial };
  const listeners: Record<string, Listener[]> = {};
  window.matchMedia = ((query: string) => ({
    get matches() { return state[query] ?? false; },
    addEventListener: (_: string, l: Listener) => (listeners[query] ??= []).push(l),
  })) as unknown as typeof window.matchMedia;
  return (query: string, matches: boolean) => {
    state[query] = matches;
    for (const l of listeners[query] ?? []) l({ matches });
  };
}

const LIGHT = '(prefers-color-scheme: light)';
const REDUCED = '(prefers-reduced-motion: reduce)';

function create(): ThemeService {
  const service = TestBed.inject(ThemeService);
  TestBed.tick();
  return service;
}

const root = () => document.documentElement;

describe('ThemeService', () => {
  let setSystem: (query: string, matches: boolean) => void;

  beforeEach(() => {
    localStorage.clear();
    root().removeAttribute('data-theme');
    root().removeAttribute('data-accent');
    setSystem = fakeSystem({});
  });

  it('starts from nothing stored: auto, default accent, sparkles on, both choices written', () => {
    const theme = create();
    expect([theme.preference(), theme.accent(), theme.sparkles(), theme.theme()]).toEqual(['auto', 'pendro', true, 'dark']);
    expect(localStorage.getItem('pendro:theme')).toBe('auto');
    expect(localStorage.getItem('pendro:accent')).toBe('pendro');
    expect(root().getAttribute('data-theme')).toBe('dark');
    expect(root().getAttribute('data-accent')).toBe('pendro');
  });

  it('follows the system while on auto, without storing the resolved theme', () => {
    localStorage.setItem('pendro:theme', 'sepia');
    const theme = create();
    expect(localStorage.getItem('pendro:theme')).toBe('auto');
    setSystem(LIGHT, true);
    TestBed.tick();
    expect(root().getAttribute('data-theme')).toBe('light');
    expect(localStorage.getItem('pendro:theme')).toBe('auto');
    theme.select('contrast');
    TestBed.tick();
    expect(root().getAttribute('data-theme')).toBe('contrast');
    expect(localStorage.getItem('pendro:theme')).toBe('contrast');
  });

  it('shows a restored hidden accent only while it is current, unless it was unlocked', () => {
    localStorage.setItem('pendro:accent', 'unicorn');
    localStorage.setItem('pendro:secrets', '[]');
    const theme = create();
    expect(theme.accent()).toBe('unicorn');
    expect(theme.visibleAccents().map((a) => a.value)).toContain('unicorn');
    theme.selectAccent('jade');
    expect(theme.visibleAccents().map((a) => a.value)).not.toContain('unicorn');
    theme.selectAccent('unicorn');
    expect(theme.accent()).toBe('jade');
    theme.selectAccent('nope');
    expect(theme.accent()).toBe('jade');

    theme.activateSecretAccent();
    theme.selectAccent('ostrel');
    TestBed.tick();
    expect(theme.visibleAccents().map((a) => a.value)).toContain('unicorn');
    expect(JSON.parse(localStorage.getItem('pendro:secrets')!)).toEqual(['unicorn']);
    expect(root().getAttribute('data-accent')).toBe('ostrel');
  });

  it.each([
    ['not json', []], ['{"a":1}', []], ['["unicorn","x",3]', ['unicorn']],
  ])('reads stored secrets %j as %j', (stored, expected) => {
    localStorage.setItem('pendro:secrets', stored);
    const theme = create();
    expect(theme.isAvailable('unicorn')).toBe(expected.length > 0);
  });

  it('runs sparkles only with the hidden accent, the wish on and no reduced motion', () => {
    localStorage.setItem('pendro:sparkles', 'no');
    const theme = create();
    expect(theme.sparkles()).toBe(true);
    theme.activateSecretAccent();
    expect(theme.sparklesActive()).toBe(true);
    setSystem(REDUCED, true);
    expect(theme.sparklesActive()).toBe(false);
    setSystem(REDUCED, false);
    theme.setSparkles(false);
    expect(theme.sparklesActive()).toBe(false);
    expect(localStorage.getItem('pendro:sparkles')).toBe('false');
  });
});
