import { TestBed } from '@angular/core/testing';
import { PREVIEW_SCENARIO, providePendro } from '../../../bridge/providers';
import { PreviewApi } from '../../../preview/preview-api';
import { WeekStore } from '../../stores';
import { uncaughtDuring } from '../../../../testing/uncaught';
import { WeekTabComponent } from './week-tab.component';

const settle = async () => {
  for (let i = 0; i < 5; i++) await new Promise((resolve) => setTimeout(resolve, 0));
};

describe('week tab', () => {
  afterEach(() => {
    TestBed.resetTestingModule();
    localStorage.clear();
    document.body.replaceChildren();
  });

  // A column's parts name their lot and its time as the rest of the page does: "Billing: 1 h 30".
  it.each([
    ['en', /^\S.*\S: \d+\u00a0h\u00a0\d\d$/],
    ['fr', /^\S.*\S\u00a0: \d+\u00a0h\u00a0\d\d$/],
  ] as const)('names each part of a column and its time, label then colon (%s)', async (language, form) => {
    localStorage.setItem('pendro:lang', language);
    TestBed.configureTestingModule({ providers: [providePendro(), { provide: PREVIEW_SCENARIO, useValue: 'idle' }] });
    await TestBed.inject(WeekStore).load();
    const fixture = TestBed.createComponent(WeekTabComponent);
    await fixture.whenStable();
    const host = fixture.nativeElement as HTMLElement;
    const titles = [...host.querySelectorAll('.segment')].map((el) => el.getAttribute('title') ?? '');
    expect(titles.length).toBeGreaterThan(0);
    for (const title of titles) expect(title).toMatch(form);
    const said = [...host.querySelectorAll('.bar-button .sr-only')].map((el) => el.textContent!.trim());
    for (const title of titles) expect(said.some((text) => text.includes(title))).toBe(true);
    fixture.destroy();
  });

  // Left while the week asked for loads: the tab has no focus to give back, and says nothing in the console.
  it('“Previous week” answered once the tab is gone: no error', async () => {
    localStorage.setItem('pendro:lang', 'en');
    const store = new WeekStore(new PreviewApi('idle', () => Date.now(), 0), () => true);
    await store.load();
    let answer!: (ok: boolean) => void;
    const answered = new Promise<boolean>((resolve) => (answer = resolve));
    vi.spyOn(store, 'shift').mockReturnValue(answered);
    TestBed.configureTestingModule({
      providers: [providePendro(), { provide: PREVIEW_SCENARIO, useValue: 'idle' }, { provide: WeekStore, useValue: store }],
    });
    const fixture = TestBed.createComponent(WeekTabComponent);
    document.body.append(fixture.nativeElement);
    await fixture.whenStable();
    const button = [...(fixture.nativeElement as HTMLElement).querySelectorAll<HTMLButtonElement>('.actions button')].find(
      (b) => b.getAttribute('aria-label') === 'Previous week',
    );
    expect(button).toBeDefined();
    const uncaught = await uncaughtDuring(async () => {
      button!.focus();
      button!.click();
      fixture.destroy();
      answer(true);
      await settle();
    });
    expect(uncaught).toEqual([]);
  });
});
