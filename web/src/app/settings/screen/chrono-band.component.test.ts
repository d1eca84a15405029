import { TestBed } from '@angular/core/testing';
import { until } from '../../../testing/settled';
import { PendroApi } from '../../bridge/pendro-api';
import { PREVIEW_SCENARIO, providePendro } from '../../bridge/providers';
import { TEXTS_EN } from '../../i18n';
import { StopwatchStore } from '../../stores/stopwatch-store';
import { ChronoBandComponent } from './chrono-band.component';

const settle = async () => {
  for (let i = 0; i < 10; i++) await new Promise((resolve) => setTimeout(resolve, 0));
};

/** The band over a running lot (in English) once its Stop was pressed and refused with this error. */
async function bandWithRefusedStop(error: { code: string; message: string }) {
  localStorage.setItem('pendro:lang', 'en');
  TestBed.configureTestingModule({ providers: [providePendro(), { provide: PREVIEW_SCENARIO, useValue: 'running' }] });
  vi.spyOn(TestBed.inject(PendroApi), 'stop').mockRejectedValue(error);
  const store = TestBed.inject(StopwatchStore);
  const fixture = TestBed.createComponent(ChronoBandComponent);
  const host = fixture.nativeElement as HTMLElement;
  await until(async () => {
    await settle();
    await fixture.whenStable();
    expect(host.querySelector('p-button.stop button')).not.toBeNull();
  });
  host.querySelector<HTMLButtonElement>('p-button.stop button')!.click();
  await settle();
  await fixture.whenStable();
  return { store, fixture, host };
}

describe('chrono band', () => {
  afterEach(() => {
    TestBed.resetTestingModule();
    localStorage.clear();
  });

  // The band's own press says why it failed, under the band; its Dismiss, or the band going with
  // the lot, removes the refusal from the store, so that no other view tells it afterwards.
  it.each(['Dismiss', 'the band removed'])('“Stop” refused tells why, until %s', async (then) => {
    const { store, fixture, host } = await bandWithRefusedStop({ code: 'internal', message: 'arrêt impossible' });
    expect(host.querySelector('p-alert .message')?.textContent?.trim()).toBe(TEXTS_EN['error.internal']);

    if (then === 'Dismiss') {
      host.querySelector<HTMLButtonElement>('p-alert button')!.click();
      await fixture.whenStable();
      expect(host.querySelector('p-alert')).toBeNull();
    } else {
      fixture.destroy();
    }
    expect(store.error()).toBeNull();
  });

  // The database unavailable greys the stopwatch: the band offers what the popover does, a retry,
  // and the refusal goes once the snapshot reads again.
  it('“Stop” refused for the database offers Retry, which ends it once the snapshot reads', async () => {
    const { store, fixture, host } = await bandWithRefusedStop({ code: 'db_unavailable', message: 'base occupée' });
    const action = host.querySelector<HTMLButtonElement>('p-alert button')!;
    expect(action.textContent?.trim()).toBe(TEXTS_EN['error.retry']);
    expect(store.stale()).toBe(true);

    action.click();
    await until(async () => {
      await settle();
      await fixture.whenStable();
      expect(host.querySelector('p-alert')).toBeNull();
    });
    expect(store.stale()).toBe(false);
  });
});
