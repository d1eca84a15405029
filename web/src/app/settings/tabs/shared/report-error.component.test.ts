import { TestBed } from '@angular/core/testing';
import type { PendroApi } from '../../../bridge/pendro-api';
import { ReportStore } from '../../stores/report-store';
import { ReportErrorComponent } from './report-error.component';

/** A report whose reads fail while `failing` is set. */
class FlakyStore extends ReportStore<string> {
  failing = true;
  code = 'db_unavailable';
  reads = 0;

  constructor() {
    super({ onChanged: () => () => undefined } as unknown as PendroApi, () => true);
  }

  protected read(): Promise<string> {
    this.reads++;
    return this.failing ? Promise.reject({ code: this.code, message: 'failed' }) : Promise.resolve('report');
  }
}

describe('report error', () => {
  afterEach(() => {
    TestBed.resetTestingModule();
    localStorage.clear();
  });

  it('retries while no report is shown or the database was busy, else dismisses, and shows nothing without an error', async () => {
    localStorage.setItem('pendro:lang', 'en');
    const store = new FlakyStore();
    const fixture = TestBed.createComponent(ReportErrorComponent);
    fixture.componentRef.setInput('store', store);
    const action = () => fixture.nativeElement.querySelector('button.action') as HTMLButtonElement | null;

    await fixture.whenStable();
    expect(action()).toBeNull();

    await store.load();
    await fixture.whenStable();
    expect(action()?.textContent?.trim()).toBe('Retry');
    store.failing = false;
    action()!.click();
    await new Promise((resolve) => setTimeout(resolve, 0));
    await fixture.whenStable();
    expect([store.reads, store.loaded(), action()]).toEqual([2, true, null]);

    // Over a shown report, a busy database is retried all the same.
    store.failing = true;
    await store.load();
    await fixture.whenStable();
    expect(action()?.textContent?.trim()).toBe('Retry');
    store.failing = false;
    action()!.click();
    await new Promise((resolve) => setTimeout(resolve, 0));
    await fixture.whenStable();
    expect([store.reads, store.error(), action()]).toEqual([4, null, null]);

    store.failing = true;
    store.code = 'internal';
    await store.load();
    await fixture.whenStable();
    expect(action()?.textContent?.trim()).toBe('Dismiss');
    action()!.click();
    await fixture.whenStable();
    expect([store.reads, store.error(), action()]).toEqual([5, null, null]);
  });
});
