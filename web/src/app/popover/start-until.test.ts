import { TestBed } from '@angular/core/testing';
import { settled } from '../../testing/settled';
import { PREVIEW_SCENARIO, providePendro } from '../bridge/providers';
import { PAGE_CLOCK, StopwatchStore } from '../stores/stopwatch-store';
import { StartViewComponent } from './start-view.component';

/** Today at 23:00, when an end typed past midnight is read on today. */
function lateEvening(): number {
  const date = new Date();
  date.setHours(23, 0, 0, 0);
  return date.getTime();
}

describe('the start form’s end already past today', () => {
  afterEach(() => {
    TestBed.resetTestingModule();
    localStorage.clear();
  });

  it.each([
    ['en', 'The end must be later today (it is 23:00).', 'The end must be a time later today.'],
    ['fr', 'La fin doit être plus tard aujourd’hui (il est 23:00).', 'La fin doit être une heure plus tard aujourd’hui.'],
  ])('an end after midnight typed at 23:00 asks for a time later today (%s)', async (lang, field, summary) => {
    localStorage.setItem('pendro:lang', lang);
    const now = lateEvening();
    TestBed.configureTestingModule({
      providers: [providePendro(), { provide: PREVIEW_SCENARIO, useValue: 'idle' }, { provide: PAGE_CLOCK, useValue: () => now }],
    });
    const store = TestBed.inject(StopwatchStore);
    await settled();
    store.setFormField('parentName', 'Relecture');
    store.setFormField('until', '00:30');
    const fixture = TestBed.createComponent(StartViewComponent);
    await fixture.whenStable();
    const text = (fixture.nativeElement as HTMLElement).textContent ?? '';
    expect(text).toContain(field);
    expect(text).toContain(summary);
    expect(text).not.toMatch(/still to come|à venir/);
    fixture.destroy();
  });
});
