import { TestBed } from '@angular/core/testing';
import { settled, until } from '../../testing/settled';
import { PendroApi } from '../bridge/pendro-api';
import { PREVIEW_SCENARIO, providePendro } from '../bridge/providers';
import { PreviewApi } from '../preview/preview-api';
import { RootComponent } from './root.component';

describe('a key refused by a busy database', () => {
  afterEach(() => {
    TestBed.resetTestingModule();
    document.body.replaceChildren();
  });

  it('hands the focus to Retry while the view is greyed, and back to the control it pressed once Retry is answered', async () => {
    TestBed.configureTestingModule({ providers: [providePendro(), { provide: PREVIEW_SCENARIO, useValue: 'running' }] });
    const api = TestBed.inject(PendroApi) as PreviewApi;
    const fixture = TestBed.createComponent(RootComponent);
    document.body.append(fixture.nativeElement);
    fixture.autoDetectChanges();
    await settled(fixture);
    const root = fixture.nativeElement as HTMLElement;
    const pause = [...root.querySelectorAll<HTMLButtonElement>('app-running-view .actions button')].find((b) => b.textContent?.includes('Pause'));
    expect(pause).toBeDefined();

    vi.spyOn(api, 'pause').mockRejectedValueOnce({ code: 'db_unavailable', message: 'busy' });
    pause!.focus();
    pause!.click();
    const retry = await until(() => {
      const shown = root.querySelector<HTMLButtonElement>('app-error-banner button');
      expect(shown).not.toBeNull();
      expect(document.activeElement).toBe(shown);
      return shown;
    });

    retry!.click();
    await until(() => {
      expect(root.querySelector('app-error-banner')).toBeNull();
      expect(document.activeElement).toBe(pause);
    });
    fixture.destroy();
  });
});
