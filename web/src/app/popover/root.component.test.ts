import { TestBed } from '@angular/core/testing';
import { until } from '../../testing/settled';
import { PendroApi } from '../bridge/pendro-api';
import { PREVIEW_SCENARIO, providePendro } from '../bridge/providers';
import { LanguageService } from '../i18n';
import { PreviewApi } from '../preview/preview-api';
import { ScreenService } from '../services/screen.service';
import { RootComponent } from './root.component';

describe('page root', () => {
  afterEach(() => {
    TestBed.resetTestingModule();
    localStorage.clear();
  });

  it('gives the tray and the page’s own lang attribute the page’s language wherever it changes, the settings screen included', async () => {
    document.documentElement.lang = 'fr';
    localStorage.setItem('pendro:lang', 'fr');
    TestBed.configureTestingModule({ providers: [providePendro(), { provide: PREVIEW_SCENARIO, useValue: 'idle' }] });
    const api = TestBed.inject(PendroApi) as PreviewApi;
    const lang = TestBed.inject(LanguageService);
    const fixture = TestBed.createComponent(RootComponent);
    fixture.detectChanges();
    await until(() => {
      expect(api.recorded.trayLanguage).toEqual(['fr']);
      expect(document.documentElement.lang).toBe('fr');
    });

    await TestBed.inject(ScreenService).openSettings(false, 'general');
    fixture.detectChanges();
    expect(fixture.nativeElement.querySelector('app-popover')).toBeNull();
    lang.set('en');
    fixture.detectChanges();
    await until(() => {
      expect(api.recorded.trayLanguage).toEqual(['fr', 'en']);
      expect(document.documentElement.lang).toBe('en');
    });
    fixture.destroy();
  });
});
