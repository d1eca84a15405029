import { TestBed } from '@angular/core/testing';
import { PREVIEW_SCENARIO, providePendro } from '../../../bridge/providers';
import { Updater, UpdaterHost, UpdateStatus } from '../../../services/updater';
import { UpdatesTabComponent } from './updates-tab.component';

/** An updater whose last install failed as given, counting what the tab asks of it. */
function failedUpdater(status: UpdateStatus): { updater: Updater; asked: string[] } {
  const asked: string[] = [];
  const host: UpdaterHost = {
    appVersion: () => Promise.resolve('1.1.1'),
    checkUpdate: () => {
      asked.push('check');
      return Promise.resolve(null);
    },
    keptFolders: () => Promise.resolve({ kept: [], stagedCopy: null }),
    restart: () => Promise.resolve(),
    log: () => Promise.resolve(),
    revealLog: () => Promise.resolve('/tmp/updater.log'),
    now: () => 1000,
  };
  const updater = new Updater(host, { currentVersion: '1.1.1', checkedAgoMs: 60_000, failedAgoMs: 1_000, status, logPath: '/tmp/updater.log' });
  const install = updater.install.bind(updater);
  updater.install = () => {
    asked.push('install');
    return install();
  };
  return { updater, asked };
}

describe('Updates tab after a failed install', () => {
  afterEach(() => {
    TestBed.resetTestingModule();
    localStorage.clear();
  });

  // The failure's text names a button; that button is the one shown, and pressing it does what the text promises.
  it.each([
    ['en', { code: 'update_not_checked', message: 'x' }, 'Check again', 'press “Check again”', 'check'],
    ['fr', { code: 'update_not_checked', message: 'x' }, 'Vérifier à nouveau', 'appuie sur «\u00a0Vérifier à nouveau\u00a0»', 'check'],
    ['en', { code: 'update_interrupted', message: 'x', detail: 'timeout' }, 'Retry install', 'the download stopped: timeout', 'install'],
  ] as const)('in %s, for %j, shows “%s”', async (language, failure, label, said, action) => {
    localStorage.setItem('pendro:lang', language);
    const { updater, asked } = failedUpdater({ kind: 'error', phase: 'install', ...failure });
    TestBed.configureTestingModule({
      providers: [providePendro(), { provide: PREVIEW_SCENARIO, useValue: 'updates-uptodate' }, { provide: Updater, useValue: updater }],
    });
    const fixture = TestBed.createComponent(UpdatesTabComponent);
    await fixture.whenStable();
    const root = fixture.nativeElement as HTMLElement;
    expect(root.querySelector('[role="alert"]')?.textContent).toContain(said);
    const buttons = [...root.querySelectorAll('section.card button')];
    expect(buttons.map((b) => b.textContent?.trim())).toEqual([label]);
    (buttons[0] as HTMLButtonElement).click();
    await fixture.whenStable();
    expect(asked).toEqual([action]);
    updater.dispose();
  });
});
