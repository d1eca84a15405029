import { TestBed } from '@angular/core/testing';
import { settled } from '../../../../testing/settled';
import { PendroApi } from '../../../bridge/pendro-api';
import { PREVIEW_SCENARIO, providePendro } from '../../../bridge/providers';
import { StatsStore } from '../../stores';
import { StatsTabComponent } from './stats-tab.component';

describe('stats tab export', () => {
  afterEach(() => {
    TestBed.resetTestingModule();
    localStorage.clear();
  });

  it('names the written file when no file manager could show it, wherever the download folder is', async () => {
    localStorage.setItem('pendro:lang', 'en');
    TestBed.configureTestingModule({ providers: [providePendro(), { provide: PREVIEW_SCENARIO, useValue: 'stats' }] });
    const path = '/home/camille/Exports/Pendro_2026-02-26_2026-03-27.csv';
    const api = TestBed.inject(PendroApi);
    api.exportPeriod = () => Promise.reject({ code: 'open_failed', message: "Le gestionnaire de fichiers n'a pas pu s'ouvrir.", path });
    await TestBed.inject(StatsStore).load();
    const fixture = TestBed.createComponent(StatsTabComponent);
    await fixture.whenStable();
    const root = fixture.nativeElement as HTMLElement;
    [...root.querySelectorAll('button')].find((b) => b.textContent?.trim() === 'CSV')!.click();
    await settled(fixture);
    expect(root.querySelector('[role="alert"]')?.textContent?.trim()).toBe(`Exported to ${path}, but no file manager could show it.`);
  });

  // An earlier export's file may be gone since: once a failed export's alert is dismissed, the line
  // beside the buttons does not name that file as if it were the latest export's.
  it('names no earlier file as exported once a failed export is dismissed', async () => {
    localStorage.setItem('pendro:lang', 'en');
    TestBed.configureTestingModule({ providers: [providePendro(), { provide: PREVIEW_SCENARIO, useValue: 'stats' }] });
    const earlier = '/home/camille/Downloads/Pendro_2026-02-26_2026-03-27.csv';
    const api = TestBed.inject(PendroApi);
    api.exportPeriod = () => Promise.resolve(earlier);
    await TestBed.inject(StatsStore).load();
    const fixture = TestBed.createComponent(StatsTabComponent);
    await fixture.whenStable();
    const root = fixture.nativeElement as HTMLElement;
    const press = async (label: string) => {
      [...root.querySelectorAll('button')].find((b) => b.textContent?.trim() === label)!.click();
      await settled(fixture);
    };
    await press('CSV');
    expect(root.querySelector('.exported')?.textContent?.trim()).toBe(`Exported: ${earlier}`);

    api.exportPeriod = () => Promise.reject({ code: 'export_failed', message: 'L’export n’a pas pu être écrit : No space left on device.', path: '/home/camille/Downloads', reason: 'full' });
    await press('JSON');
    expect(root.querySelector('[role="alert"]')?.textContent).toContain('the disk is full');
    await press('Dismiss');
    expect(root.querySelector('[role="alert"]')).toBeNull();
    expect(root.querySelector('.exported')).toBeNull();

    api.exportPeriod = () => Promise.resolve(earlier.replace('.csv', '-2.csv'));
    await press('CSV');
    expect(root.querySelector('.exported')?.textContent?.trim()).toBe(`Exported: ${earlier.replace('.csv', '-2.csv')}`);
  });

  // The stand-in fails as the native side does with a file where the download folder should be: the
  // alert names the folder and what to mend, in the page's language, not "Try again".
  it.each([
    ['en', 'The export couldn’t be written to the download folder, /home/camille/Downloads: that place, or one above it, is a file, not a folder. Move that file elsewhere, then export again.'],
    ['fr', 'L’export n’a pas pu être écrit dans le dossier des téléchargements, /home/camille/Downloads\u00a0: cet emplacement, ou un dossier au-dessus, est un fichier et non un dossier. Déplace ce fichier ailleurs, puis exporte à nouveau.'],
  ])('tells in %s a download folder that is a file, and what to mend', async (language, text) => {
    localStorage.setItem('pendro:lang', language);
    TestBed.configureTestingModule({ providers: [providePendro(), { provide: PREVIEW_SCENARIO, useValue: 'stats-export-blocked' }] });
    await TestBed.inject(StatsStore).load();
    const fixture = TestBed.createComponent(StatsTabComponent);
    await fixture.whenStable();
    const root = fixture.nativeElement as HTMLElement;
    [...root.querySelectorAll('button')].find((b) => b.textContent?.trim() === 'JSON')!.click();
    await settled(fixture);
    const alert = root.querySelector('[role="alert"]')?.textContent ?? '';
    expect(alert).toContain(text);
    expect(alert).not.toMatch(/Try again|Réessaie/);
  });
});
