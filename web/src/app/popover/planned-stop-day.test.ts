import { TestBed } from '@angular/core/testing';
import { PendroApi } from '../bridge/pendro-api';
import { PREVIEW_SCENARIO, providePendro } from '../bridge/providers';
import { formatMoment, localDaysBefore } from '../format';
import { TEXTS_EN, TEXTS_FR, translator } from '../i18n';
import { PreviewApi } from '../preview/preview-api';
import { openEntry } from '../preview/preview-world';
import { ChronoBandComponent } from '../settings/screen/chrono-band.component';
import { StopwatchStore } from '../stores/stopwatch-store';
import { RunningViewComponent } from './running-view.component';

const at = (year: number, month: number, day: number, hours: number, minutes = 0) =>
  new Date(year, month - 1, day, hours, minutes).getTime() / 1000;

describe('a planned stop named with its day', () => {
  const en = translator(TEXTS_EN);
  const fr = translator(TEXTS_FR);
  const now = at(2026, 10, 26, 10);  // a Monday, the day after summer time ended

  it.each([
    ['earlier today', at(2026, 10, 26, 9, 30), '09:30', '09:30'],
    ['later today', at(2026, 10, 26, 23), '23:00', '23:00'],
    ['yesterday evening', at(2026, 10, 25, 23), 'yesterday at 23:00', 'hier à 23:00'],
    ['yesterday, the 25-hour day', at(2026, 10, 25, 0, 30), 'yesterday at 00:30', 'hier à 00:30'],
    ['within the past week', at(2026, 10, 23, 23), 'on Friday at 23:00', 'vendredi à 23:00'],
    ['two weeks back', at(2026, 10, 12, 23), 'on Monday, October 12 at 23:00', 'lundi 12 octobre à 23:00'],
  ])('%s', (_, instant, english, french) => {
    expect(formatMoment(instant, now, en, 'en')).toBe(english);
    expect(formatMoment(instant, now, fr, 'fr')).toBe(french);
  });

  it('counts local dates, not spans of 24 hours, and names the year of another year', () => {
    expect(localDaysBefore(at(2026, 3, 28, 23, 59), at(2026, 3, 29, 0, 1))).toBe(1);
    expect(localDaysBefore(at(2026, 3, 29, 0, 0), at(2026, 3, 29, 23, 59))).toBe(0);
    expect(localDaysBefore(at(2026, 3, 29, 0, 30), at(2026, 3, 30, 0, 10))).toBe(1);
    expect(formatMoment(at(2025, 12, 29, 17, 30), at(2026, 1, 5, 9), fr, 'fr')).toBe('lundi 29 décembre 2025 à 17:30');
  });
});

// A lot started yesterday at 22:00 with a countdown to 23:00 and left running: today it goes on in
// an entry that starts at midnight, and the countdown the popover shows ended yesterday.
describe('the running lot’s countdown that ended yesterday', () => {
  afterEach(() => {
    TestBed.resetTestingModule();
    localStorage.clear();
  });

  it.each([
    ['en', '… → yesterday at 23:00', 'Ring: yesterday at 23:00', 'You planned to stop yesterday at 23:00. What now?'],
    ['fr', '… → hier à 23:00', 'Sonnerie\u00a0: hier à 23:00', 'Il était prévu de s’arrêter hier à 23:00. Que fais-tu\u00a0?'],
  ])('names yesterday in its times and its question (%s)', async (lang, range, ring, question) => {
    localStorage.setItem('pendro:lang', lang);
    TestBed.configureTestingModule({ providers: [providePendro(), { provide: PREVIEW_SCENARIO, useValue: 'timer-ringing' }] });
    const api = TestBed.inject(PendroApi) as PreviewApi;
    const today = new Date();
    today.setHours(0, 0, 0, 0);
    const yesterday = new Date(today);
    yesterday.setDate(today.getDate() - 1);
    yesterday.setHours(23, 0, 0, 0);
    const open = openEntry(api.world)!;
    open.start = today.getTime() / 1000;
    open.until = yesterday.getTime() / 1000;
    const store = TestBed.inject(StopwatchStore);
    await store.reload();
    const fixture = TestBed.createComponent(RunningViewComponent);
    await fixture.whenStable();
    const host = fixture.nativeElement as HTMLElement;
    const spans = [...host.querySelectorAll('.range span')].map((s) => s.textContent?.trim());
    expect(spans).toEqual([range, ring]);
    expect(host.querySelector('.done span')?.textContent?.trim()).toBe(question);
    fixture.destroy();

    // The settings window's band says it in fewer words, with the same day.
    const band = TestBed.createComponent(ChronoBandComponent);
    await band.whenStable();
    const timer = (band.nativeElement as HTMLElement).querySelector('.timer')!;
    expect(timer.textContent?.trim()).toBe(range.slice(2));
    expect(timer.getAttribute('title')).toBe(ring);
    band.destroy();
  });
});
