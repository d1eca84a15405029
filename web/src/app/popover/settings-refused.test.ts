import { TestBed } from '@angular/core/testing';
import { until } from '../../testing/settled';
import { PendroApi } from '../bridge/pendro-api';
import { PREVIEW_SCENARIO, providePendro } from '../bridge/providers';
import { TEXTS_EN, TEXTS_FR } from '../i18n';
import { PopoverComponent } from './popover.component';

const settle = async () => {
  for (let i = 0; i < 10; i++) await new Promise((resolve) => setTimeout(resolve, 0));
};

describe('the popover’s settings button, refused', () => {
  afterEach(() => {
    TestBed.resetTestingModule();
    localStorage.clear();
  });

  // The window could not grow into the settings: the press says why, with no retry of the snapshot.
  it.each([
    ['en', 'Settings', TEXTS_EN['error.no_shell']],
    ['fr', 'Réglages', TEXTS_FR['error.no_shell']],
  ])('in %s, “%s” tells why nothing opened', async (language, label, expected) => {
    localStorage.setItem('pendro:lang', language);
    TestBed.configureTestingModule({ providers: [providePendro(), { provide: PREVIEW_SCENARIO, useValue: 'idle' }] });
    vi.spyOn(TestBed.inject(PendroApi), 'prepareSettings').mockRejectedValue({ code: 'no_shell', message: 'pas de fenêtre' });
    const fixture = TestBed.createComponent(PopoverComponent);
    await fixture.whenStable();
    const host = fixture.nativeElement as HTMLElement;
    host.querySelector<HTMLButtonElement>(`p-button.settings button[aria-label="${label}"]`)!.click();
    await until(async () => {
      await settle();
      await fixture.whenStable();
      expect(host.querySelector('app-error-banner p-alert .message')?.textContent?.trim()).toBe(expected);
    });
    const banner = host.querySelector('app-error-banner p-alert');
    expect(banner?.querySelector('button')).toBeNull();
  });
});
