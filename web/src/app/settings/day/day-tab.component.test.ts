import { TestBed } from '@angular/core/testing';
import { settled } from '../../../testing/settled';
import { PREVIEW_SCENARIO, providePendro } from '../../bridge/providers';
import { SettingsComponent } from '../screen/settings.component';
import { DayStore } from '../stores';
import { StopwatchStore } from '../../stores/stopwatch-store';
import { formatHm, formatTimeOfDay, lotTitle } from '../../format';
import { fill } from '../../i18n';
import { uncaughtDuring } from '../../../testing/uncaught';
import { middayZone } from '../../../../e2e/support/midday-zone';
import { defaultSettings, localDateText } from '../../preview/demo-data';
import { dayKindOf } from '../../preview/holidays';

/** The settings screen on the demo day, in a language, its Day tab open; `settle` lets what was pressed be answered and drawn. */
async function openDayTab(language: string) {
  localStorage.setItem('pendro:lang', language);
  TestBed.configureTestingModule({ providers: [providePendro(), { provide: PREVIEW_SCENARIO, useValue: 'day' }] });
  await settled();
  const fixture = TestBed.createComponent(SettingsComponent);
  const host = fixture.nativeElement as HTMLElement;
  const settle = () => settled(fixture);
  await settle();
  host.querySelector<HTMLButtonElement>('#settings-tab-day')!.click();
  await settle();
  return { fixture, host, settle };
}

describe('day tab reached from another tab', () => {
  it('runs at noon of a whole-hour zone of its own, so the demo day has its entries whatever the hour of the run', () => {
    // Chosen when the run began: a run that crossed an hour since then reads the hour before's.
    const chosen = [middayZone(), middayZone(new Date(Date.now() - 3_600_000))];
    expect(chosen).toContain(Intl.DateTimeFormat().resolvedOptions().timeZone);
    expect([12, 13]).toContain(new Date().getHours());
  });

  it('finds, at every hour of the day, a zone where it is noon, by the name the engines give it back', () => {
    const found = Array.from({ length: 24 }, (_, hour) => {
      const at = new Date(Date.UTC(2026, 11, 15, hour, 30));
      const zone = middayZone(at);
      const named = new Intl.DateTimeFormat('en', { timeZone: zone }).resolvedOptions().timeZone;
      const reads = new Intl.DateTimeFormat('en', { timeZone: zone, hour: 'numeric', hourCycle: 'h23' }).format(at);
      return { zone: named === zone, noon: reads === '12' };
    });
    expect(found).toEqual(Array.from({ length: 24 }, () => ({ zone: true, noon: true })));
  });

  afterEach(() => {
    TestBed.resetTestingModule();
    localStorage.clear();
  });

  it.each(['general', 'week', 'stats'])('shows today’s overview and summary after %s', async (first) => {
    localStorage.setItem('pendro:lang', 'en');
    // This scenario opens the settings on General: nothing reads the day before the tab shows.
    TestBed.configureTestingModule({ providers: [providePendro(), { provide: PREVIEW_SCENARIO, useValue: 'settings-ai-off' }] });
    await settled();
    const fixture = TestBed.createComponent(SettingsComponent);
    const host = fixture.nativeElement as HTMLElement;
    const tab = async (id: string) => {
      host.querySelector<HTMLButtonElement>(`#settings-tab-${id}`)!.click();
      await settled(fixture);
    };
    await fixture.whenStable();
    if (first !== 'general') await tab(first);
    await tab('day');
    const text = host.querySelector('app-day-tab')?.textContent ?? '';
    expect(host.querySelector('app-day-tab .overview')).not.toBeNull();
    // The run's own day: a weekend or a public holiday has no goal to measure the day against.
    const settings = defaultSettings();
    const workDay = dayKindOf(localDateText(Date.now() / 1000), settings.work_days, settings.rest_pattern, []) == null;
    if (workDay) expect(text).toMatch(/of 7\u00a0h · \d+\u00a0%/);
    else expect(text).toContain('No daily goal');
    expect(text).toContain('What you did');
    expect(text).toContain('Copy the summary');
    fixture.destroy();
  });
});

describe('day tab groups of slots', () => {
  afterEach(() => {
    TestBed.resetTestingModule();
    localStorage.clear();
  });

  it.each([
    ['en', 'Show the slots of ', 'Hide the slots of '],
    ['fr', 'Afficher les créneaux du lot ', 'Masquer les créneaux du lot '],
  ])('the toggle is titled with what a press does, opening or closing (%s)', async (language, show, hide) => {
    const { fixture, host, settle } = await openDayTab(language);
    const toggle = () => host.querySelector<HTMLButtonElement>('app-day-tab button.toggle')!;
    const names = () => [toggle().title, toggle().getAttribute('aria-label')];
    const lot = toggle().title.slice(show.length);
    expect(names()).toEqual([show + lot, show + lot]);
    toggle().click();
    await settle();
    expect(names()).toEqual([hide + lot, hide + lot]);
    toggle().click();
    await settle();
    expect(names()).toEqual([show + lot, show + lot]);
    fixture.destroy();
  });
});

describe('day tab left while a deletion is answered', () => {
  afterEach(() => {
    TestBed.resetTestingModule();
    localStorage.clear();
  });

  it('the tab gone has no focus to give back, and says nothing in the console', async () => {
    const { fixture, host, settle } = await openDayTab('en');
    let answer!: (ok: boolean) => void;
    vi.spyOn(TestBed.inject(DayStore), 'remove').mockReturnValue(new Promise<boolean>((resolve) => (answer = resolve)));
    host.querySelector<HTMLButtonElement>('.groups [data-key^="entry-"] .tool.delete')!.click();
    await settle();

    const uncaught = await uncaughtDuring(async () => {
      host.querySelector<HTMLButtonElement>('.groups .confirm p-button[variant="danger"] button')!.click();
      host.querySelector<HTMLButtonElement>('#settings-tab-general')!.click();
      await settle();
      expect(host.querySelector('app-day-tab')).toBeNull();
      answer(true);
      await settle();
    });
    expect(uncaught).toEqual([]);
    fixture.destroy();
  });
});

describe('day tab refusals under the field at fault', () => {
  afterEach(() => {
    TestBed.resetTestingModule();
    localStorage.clear();
  });

  async function dayTab(language = 'en') {
    const { fixture, host, settle } = await openDayTab(language);
    const fields = (form: Element) => [...form.querySelectorAll('p-field')];
    const field = (form: Element, label: string) => fields(form).find((f) => f.querySelector('label')?.textContent?.trim() === label)!;
    const type = async (form: Element, label: string, text: string) => {
      const input = field(form, label).querySelector('input')!;
      input.value = text;
      input.dispatchEvent(new Event('input'));
      await settle();
    };
    // Every field of the form with the refusal it shows and whether it is announced as invalid.
    const marks = (form: Element) => fields(form)
      .filter((f) => f.querySelector('.error') || f.querySelector('[aria-invalid="true"]'))
      .map((f) => [f.querySelector('label')?.textContent?.trim(), f.querySelector('.error')?.textContent?.trim(), f.querySelector('input')?.getAttribute('aria-invalid')]);
    return { fixture, host, settle, field, type, marks };
  }

  it.each([
    ['End', '00:01', 'The end must come after the start.'],
    ['End', 'soon', 'Write the end like 10:15 or 10h15.'],
    ['Start', 'soon', 'Write the start like 09:30 or 9h30.'],
    ['ID', 'A B', 'The ID is written without spaces, with letters, digits or . _ # : / - (40 characters at most).'],
  ])('the entry edit shows its refusal under %s (typed %j), and Comment stays valid', async (label, text, error) => {
    const { fixture, host, settle, type, marks } = await dayTab();
    host.querySelector<HTMLButtonElement>('app-day-tab .row:not(.pause) button.tool.edit')!.click();
    await settle();
    const form = host.querySelector('app-day-tab .form')!;
    await type(form, label, text);
    expect(marks(form)).toEqual([[label, error, 'true']]);
    fixture.destroy();
  });

  it.each([
    ['en', 'A break stays within one day: its end must be later the same day, midnight at the latest.'],
    ['fr', 'Une pause tient dans une seule journée\u00a0: sa fin doit venir plus tard le même jour, à minuit au plus tard.'],
  ])('a break typed 23:00 → 00:30 is told, under its End, that a break stays within one day (%s)', async (language, error) => {
    const { fixture, host, settle, type, marks } = await dayTab(language);
    host.querySelector<HTMLElement>('app-day-tab .add-pause button')!.click();
    await settle();
    const form = host.querySelector('app-day-tab .form')!;
    const [start, end] = language === 'en' ? ['Start', 'End'] : ['Début', 'Fin'];
    await type(form, start, '23:00');
    await type(form, end, '00:30');
    expect(marks(form).map(([label, text, invalid]) => [label, text?.replace(/\u00a0/g, ' '), invalid]))
      .toEqual([[end, error.replace(/\u00a0/g, ' '), 'true']]);
    fixture.destroy();
  });

  it('the new break shows an unreadable start under its Start, not under its End', async () => {
    const { fixture, host, settle, type, marks } = await dayTab();
    host.querySelector<HTMLElement>('app-day-tab .add-pause button')!.click();
    await settle();
    const form = host.querySelector('app-day-tab .form')!;
    await type(form, 'End', '10:00');
    await type(form, 'Start', 'soon');
    expect(marks(form)).toEqual([['Start', 'Write the start like 09:30 or 9h30.', 'true']]);
    fixture.destroy();
  });
});

describe('day tab asking before a break is deleted', () => {
  afterEach(() => {
    TestBed.resetTestingModule();
    localStorage.clear();
  });

  // No entry is deleted: the entry before the break runs on to where the next one begins. The
  // break's form deletes it too, and asks the same question first.
  const asks = {
    tool: async (row: Element) => row.querySelector<HTMLButtonElement>('.tool.delete')!.click(),
    form: async (row: Element, settle: () => Promise<void>) => {
      row.querySelector<HTMLButtonElement>('.tool.edit')!.click();
      await settle();
      const form = row.nextElementSibling!;
      [...form.querySelectorAll<HTMLButtonElement>('.actions button')].find((b) => /Delete the break|Supprimer la pause/.test(b.textContent!))!.click();
    },
  };
  it.each([
    ['en', 'tool', 'Delete this break? The entry before it, {lot}, then runs until {time} and takes its {duration}.'],
    ['fr', 'tool', 'Supprimer cette pause\u00a0? L’entrée d’avant, {lot}, court alors jusqu’à {time} et prend ses {duration}.'],
    ['en', 'form', 'Delete this break? The entry before it, {lot}, then runs until {time} and takes its {duration}.'],
    ['fr', 'form', 'Supprimer cette pause\u00a0? L’entrée d’avant, {lot}, court alors jusqu’à {time} et prend ses {duration}.'],
  ] as const)('speaks of the break and of the entry that takes its time (%s, from its %s)', async (language, way, question) => {
    const { fixture, host, settle } = await openDayTab(language);
    const today = TestBed.inject(StopwatchStore).snapshot()!.today;
    const span = today.pause_spans[0];
    const before = today.entries.find((e) => e.id === span.before)!;
    await asks[way](host.querySelector(`[data-key="pause-${span.before}"]`)!, settle);
    await settle();
    expect(TestBed.inject(StopwatchStore).snapshot()!.today.pause_spans[0]).toEqual(span);
    const asked = host.querySelector(`[data-key="pause-${span.before}"] .confirm`)!.firstChild!.textContent!.trim();
    expect(asked).toBe(
      fill(question, { lot: lotTitle(before.lot), time: formatTimeOfDay(span.to), duration: formatHm(span.to - span.from) }),
    );
    expect(asked).not.toMatch(/entry\?|entrée ?\?/);
    fixture.destroy();
  });
});
