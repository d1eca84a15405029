import { TestBed } from '@angular/core/testing';
import { settled, until } from '../../testing/settled';
import { PREVIEW_SCENARIO, providePendro } from '../bridge/providers';
import { TEXTS_EN, TEXTS_FR } from '../i18n';
import { PAGE_CLOCK } from '../stores/stopwatch-store';
import { StartViewComponent } from './start-view.component';

/** Today at 11:14, the minute the Start field shows before it is edited. */
function elevenFourteen(): number {
  const date = new Date();
  date.setHours(11, 14, 0, 0);
  return date.getTime();
}

/** The start form in the page's language, on a clock of its own; its Start field found by its label. */
async function openForm(clock: () => number, language: 'en' | 'fr' = 'en', attached = false) {
  localStorage.setItem('pendro:lang', language);
  TestBed.configureTestingModule({
    providers: [providePendro(), { provide: PREVIEW_SCENARIO, useValue: 'idle' }, { provide: PAGE_CLOCK, useValue: clock }],
  });
  await settled();
  const fixture = TestBed.createComponent(StartViewComponent);
  if (attached) document.body.append(fixture.nativeElement);
  fixture.autoDetectChanges();
  await fixture.whenStable();
  const label = (language === 'en' ? TEXTS_EN : TEXTS_FR)['start.time.start'];
  const start = [...(fixture.nativeElement as HTMLElement).querySelectorAll('p-field')].find((f) => f.querySelector('label')?.textContent?.trim() === label)!;
  const input = start.querySelector('input')!;
  // What a user's keystrokes do: each changes the text that is there.
  const key = async (edit: (text: string) => string) => {
    input.value = edit(input.value);
    input.dispatchEvent(new Event('input'));
    await fixture.whenStable();
  };
  return { fixture, start, input, key };
}

describe('the start form’s Start field while it is edited', () => {
  afterEach(() => {
    TestBed.resetTestingModule();
    localStorage.clear();
  });

  it('shows the clock’s minute until edited, then what is typed: emptied, it stays empty, and the next start typed is read alone', async () => {
    const now = elevenFourteen();
    const { fixture, start, input, key } = await openForm(() => now);
    const seen: string[] = [input.value];
    await key(() => '06:30');
    seen.push(input.value);
    await key(() => '');
    seen.push(input.value);
    await key((text) => `${text}04:45`);
    seen.push(input.value);
    expect(seen).toEqual(['11:14', '06:30', '', '04:45']);
    expect(input.placeholder).toBe('11:14');
    expect(start.querySelector('.error')).toBeNull();
    fixture.destroy();
  });

  // The help under "Time" says the start is the current time: only while the field holds no start of its own.
  it.each([
    ['en', TEXTS_EN],
    ['fr', TEXTS_FR],
  ] as const)('says the start is the current time only while no start is typed (%s)', async (language, texts) => {
    const now = elevenFourteen();
    const { fixture, start, key } = await openForm(() => now, language);
    const help = () => start.closest('section')!.querySelector('.help')!.textContent!.trim();
    const seen = [help()];
    await key(() => '06:30');
    seen.push(help());
    await key(() => '');
    seen.push(help());
    expect(seen).toEqual([texts['start.time.help'], texts['start.time.helpTyped'], texts['start.time.help']]);
    fixture.destroy();
  });

  // Entered with Tab, the field holds its minute selected so that typing replaces it; the clock
  // moving on meanwhile must not drop that selection, or "06:30" lands after it ("11:1506:30").
  it('keeps the clock’s minute selected when the minute changes while the field is entered', async () => {
    let now = elevenFourteen() + 59_000;
    const { fixture, input } = await openForm(() => now, 'en', true);
    input.focus();
    input.select();
    expect(input.value).toBe('11:14');

    now += 2_000;
    await until(async () => {
      await fixture.whenStable();
      expect(input.value).toBe('11:15');
    });
    expect([input.selectionStart, input.selectionEnd]).toEqual([0, 5]);
    fixture.destroy();
    document.body.replaceChildren();
  });
});
