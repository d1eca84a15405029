import { TestBed } from '@angular/core/testing';
import { PendroApi } from '../../../bridge/pendro-api';
import { defaultSettings } from '../../../preview/demo-data';
import { SettingsStore } from '../../stores';
import { GeneralTabComponent } from './general-tab.component';

describe('general tab', () => {
  afterEach(() => {
    TestBed.resetTestingModule();
    localStorage.clear();
  });

  it('shows its own line when the database file could not be shown (why, where it is told), and the path once it could', async () => {
    localStorage.setItem('pendro:lang', 'en');
    const answers: (() => Promise<string>)[] = [
      () => Promise.reject({ code: 'open_failed', message: "Le gestionnaire de fichiers n'a pas pu s'ouvrir : aucune application n'est choisie pour ouvrir les dossiers." }),
      () => Promise.resolve('/home/demo/.local/share/com.brovi.pendro/pendro.db'),
      () => Promise.reject({ code: 'open_failed', message: 'Le gestionnaire de fichiers n’a pas pu s’ouvrir : aucune application n’est choisie pour ouvrir les dossiers.', reason: 'no_folder_app' }),
      () => Promise.reject({ code: 'open_failed', message: 'x', reason: 'no_folder_app', path: '/home/demo/.local/share/com.brovi.pendro/pendro.db' }),
    ];
    TestBed.configureTestingModule({
      providers: [
        { provide: SettingsStore, useValue: { stale: () => false, set: () => undefined, setValue: () => undefined } },
        { provide: PendroApi, useValue: { revealDatabase: () => answers.shift()!() } },
      ],
    });
    const fixture = TestBed.createComponent(GeneralTabComponent);
    fixture.componentRef.setInput('snapshot', defaultSettings());
    await fixture.whenStable();
    const root = fixture.nativeElement as HTMLElement;
    const reveal = () => [...root.querySelectorAll('button')].find((b) => b.textContent?.includes('Show in the file manager'))!;
    const seen = () => [root.querySelector('[role="alert"]')?.textContent?.trim() ?? null, root.querySelector('.path')?.textContent?.trim() ?? null];

    reveal().click();
    await new Promise((resolve) => setTimeout(resolve, 0));
    await fixture.whenStable();
    expect(seen()).toEqual(['The database file could not be shown.', null]);

    reveal().click();
    await new Promise((resolve) => setTimeout(resolve, 0));
    await fixture.whenStable();
    expect(seen()).toEqual([null, '/home/demo/.local/share/com.brovi.pendro/pendro.db']);

    // Where the refusal names its situation, the line says why.
    reveal().click();
    await new Promise((resolve) => setTimeout(resolve, 0));
    await fixture.whenStable();
    expect(seen()[0]).toBe('The file manager couldn’t open: no application is chosen to open folders.');

    // The file exists though nothing showed it: the line names where it is.
    reveal().click();
    await new Promise((resolve) => setTimeout(resolve, 0));
    await fixture.whenStable();
    expect(seen()[0]?.replace(/\s+/g, ' ')).toBe(
      'The file manager couldn’t open: no application is chosen to open folders. It is at /home/demo/.local/share/com.brovi.pendro/pendro.db: open it from there.',
    );
  });
});
