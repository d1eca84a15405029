import { TestBed } from '@angular/core/testing';
import { PendroApi } from '../../bridge/pendro-api';
import { PREVIEW_SCENARIO, providePendro } from '../../bridge/providers';
import { TEXTS_EN } from '../../i18n';
import { ChronoBandComponent } from './chrono-band.component';

const settle = async () => {
  for (let i = 0; i < 10; i++) await new Promise((resolve) => setTimeout(resolve, 0));
};

describe('chrono band', () => {
  afterEach(() => {
    TestBed.resetTestingModule();
    localStorage.clear();
  });

  // Over a tab that does not tell the stopwatch's refusals, the band's own press says why it failed;
  // over the Day tab, which tells them, it keeps quiet.
  it.each([[false, TEXTS_EN['error.internal']], [true, null]])('“Stop” refused (quiet: %s) tells %j', async (quiet, expected) => {
    localStorage.setItem('pendro:lang', 'en');
    TestBed.configureTestingModule({ providers: [providePendro(), { provide: PREVIEW_SCENARIO, useValue: 'running' }] });
    vi.spyOn(TestBed.inject(PendroApi), 'stop').mockRejectedValue({ code: 'internal', message: 'arrêt impossible' });
    const fixture = TestBed.createComponent(ChronoBandComponent);
    fixture.componentRef.setInput('quiet', quiet);
    const host = fixture.nativeElement as HTMLElement;
    await vi.waitFor(async () => {
      await settle();
      await fixture.whenStable();
      expect(host.querySelector('p-button.stop button')).not.toBeNull();
    });
    host.querySelector<HTMLButtonElement>('p-button.stop button')!.click();
    await settle();
    await fixture.whenStable();
    expect(host.querySelector('p-alert .message')?.textContent?.trim() ?? null).toBe(expected);
  });
});
