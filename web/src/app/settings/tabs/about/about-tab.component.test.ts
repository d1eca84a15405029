import { TestBed } from '@angular/core/testing';
import { PendroApi } from '../../../bridge/pendro-api';
import { PREVIEW_SCENARIO, providePendro } from '../../../bridge/providers';
import { LanguageService, TEXTS_EN } from '../../../i18n';
import { AboutTabComponent } from './about-tab.component';

const settle = async () => {
  for (let i = 0; i < 5; i++) await new Promise((resolve) => setTimeout(resolve, 0));
};

describe('about tab', () => {
  afterEach(() => {
    TestBed.resetTestingModule();
    localStorage.clear();
  });

  // The licences that could not be read say why in their place, and are asked again at the next press.
  it('“Show” licences refused: says why, then shows them once read', async () => {
    localStorage.setItem('pendro:lang', 'en');
    TestBed.configureTestingModule({ providers: [providePendro(), { provide: PREVIEW_SCENARIO, useValue: 'idle' }] });
    const notice = vi.spyOn(TestBed.inject(PendroApi), 'noticeText').mockRejectedValueOnce({ code: 'internal', message: 'notice absente' });
    const fixture = TestBed.createComponent(AboutTabComponent);
    await fixture.whenStable();
    const host = fixture.nativeElement as HTMLElement;
    const press = async (label: string) => {
      [...host.querySelectorAll<HTMLButtonElement>('button')].find((b) => b.textContent?.trim() === label)!.click();
      await settle();
      await fixture.whenStable();
    };
    await press('Show');
    expect([host.querySelector('p-alert .message')?.textContent?.trim(), host.querySelector('pre.notice')]).toEqual([TEXTS_EN['error.internal'], null]);
    await press('Hide');
    await press('Show');
    expect(notice).toHaveBeenCalledTimes(2);
    expect([host.querySelector('p-alert'), host.querySelector('pre.notice')?.textContent === '']).toEqual([null, false]);
  });

  // Pendro's own words in the licences follow the page's language, asked again when it changes.
  it('asks for the licences in the page’s language, and again in the new one', async () => {
    localStorage.setItem('pendro:lang', 'en');
    TestBed.configureTestingModule({ providers: [providePendro(), { provide: PREVIEW_SCENARIO, useValue: 'idle' }] });
    const notice = vi.spyOn(TestBed.inject(PendroApi), 'noticeText').mockImplementation((language: string) => Promise.resolve(`notice ${language}`));
    const fixture = TestBed.createComponent(AboutTabComponent);
    await fixture.whenStable();
    const host = fixture.nativeElement as HTMLElement;
    [...host.querySelectorAll<HTMLButtonElement>('button')].find((b) => b.textContent?.trim() === 'Show')!.click();
    await settle();
    await fixture.whenStable();
    expect(host.querySelector('pre.notice')?.textContent).toBe('notice en');
    TestBed.inject(LanguageService).set('fr');
    await settle();
    await fixture.whenStable();
    expect([notice.mock.calls.map((call) => call[0]), host.querySelector('pre.notice')?.textContent]).toEqual([['en', 'fr'], 'notice fr']);
  });
});
