import { TestBed } from '@angular/core/testing';
import { until } from '../../../../testing/settled';
import { PREVIEW_SCENARIO, providePendro } from '../../../bridge/providers';
import type { InstallSurroundings, ShellUpdate, UpdateRefusal } from '../../../bridge/shell-interface';
import { Updater, UpdaterHost, UpdateStatus } from '../../../services/updater';
import { UpdatesTabComponent } from './updates-tab.component';

const STAGING = '/home/ada/.local/opt/.pendro-update-Ab12Cd';
const FOLDER = '/home/ada/.local/opt/pendro';
const MOVE_BACK = `mv -T '${STAGING}/old' '${FOLDER}'`;

/**
 * The shell after a swap whose old folder could not go back: the install fails with where it lies,
 * and from then on the program runs from that copy, which the shell tells with every listing and
 * check, and refuses to install into.
 */
function strandedShell() {
  const staged: UpdateRefusal = { code: 'update_in_staging', message: 'Pendro tourne depuis …', folder: FOLDER, copy: `${STAGING}/old`, place: 'empty' };
  let stranded = false;
  let installs = 0;
  const update = (declined: UpdateRefusal | null): ShellUpdate => ({
    version: '1.1.2', date: null, body: null, declined,
    downloadAndInstall: () => {
      installs++;
      stranded = true;
      return Promise.reject({
        code: 'update_swap_stranded', message: 'Le remplacement de Pendro a échoué…', detail: `${STAGING}/old`, install_folder: FOLDER, place: 'empty',
      });
    },
  });
  const host: UpdaterHost = {
    appVersion: () => Promise.resolve('1.1.1'),
    checkUpdate: () => Promise.resolve(update(stranded ? staged : null)),
    keptFolders: (): Promise<InstallSurroundings> => Promise.resolve({ kept: [], stagedCopy: stranded ? staged : null }),
    restart: () => Promise.resolve(),
    log: () => Promise.resolve(),
    revealLog: () => Promise.resolve('/tmp/updater.log'),
    now: () => Date.now(),
  };
  return { host, installs: () => installs };
}

describe('the Updates tab after a swap whose old folder could not go back', () => {
  afterEach(() => {
    TestBed.resetTestingModule();
    localStorage.clear();
  });

  it.each([
    ['en', 'Check', 'Check again', 'Retry install', 'Pendro isn’t running from its install folder', 'runs from a build folder', 'aren’t Pendro’s'],
    ['fr', 'Vérifier', 'Vérifier à nouveau', 'Réessayer l’installation', 'Pendro ne tourne pas depuis son dossier d’installation', 'dossier de compilation', 'ne sont pas à Pendro'],
  ])('in %s, offers no install again and keeps telling where the old folder lies and how to put it back', async (language, check, recheck, retry, title, buildFolder, notPendros) => {
    localStorage.setItem('pendro:lang', language);
    const shell = strandedShell();
    const updater = new Updater(shell.host);
    TestBed.configureTestingModule({
      providers: [providePendro(), { provide: PREVIEW_SCENARIO, useValue: 'idle' }, { provide: Updater, useValue: updater }],
    });
    await updater.check();
    await updater.install();
    const fixture = TestBed.createComponent(UpdatesTabComponent);
    const page = fixture.nativeElement as HTMLElement;
    const shown = async () => {
      await fixture.whenStable();
      await until(() => expect(updater.stagedCopy()).not.toBeNull());
      fixture.detectChanges();
      await fixture.whenStable();
      return {
        text: page.textContent ?? '',
        buttons: [...page.querySelectorAll('section.card button')].map((button) => button.textContent?.trim()),
        commands: [...page.querySelectorAll('.command')].map((command) => command.textContent?.trim()),
      };
    };

    const failed = await shown();
    expect(failed.buttons).toEqual([check]);
    expect(failed.text).toContain(`${STAGING}/old`);
    expect(failed.commands).toEqual([MOVE_BACK]);

    // The button it names checks again: the offer comes back declined, and the way back stays.
    (page.querySelector('section.card button') as HTMLElement).click();
    await until(() => expect(updater.status().kind).toBe('available'));
    const checked = await shown();
    expect(checked.buttons).toEqual([language === 'en' ? 'Later' : 'Plus tard', recheck]);
    expect(checked.text).toContain(title);
    expect(checked.text).toContain(`${STAGING}/old`);
    expect(checked.commands).toEqual([MOVE_BACK]);
    for (const wrong of [retry, buildFolder, notPendros, language === 'en' ? 'Install and relaunch' : 'Installer et relancer']) {
      expect(checked.text).not.toContain(wrong);
    }
    await updater.install();
    expect(shell.installs()).toBe(1);
    updater.dispose();
  });
});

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

describe('the Updates tab beside folders kept for the install folder', () => {
  afterEach(() => {
    TestBed.resetTestingModule();
    localStorage.clear();
  });

  // A staging folder that kept only the companion an update's folder held is told as that: nothing
  // came into the install folder, and nothing of it is called someone else's. The companion is named
  // where it lies, with its place in the install folder and the folder to delete once it is back.
  it.each([
    ['en', 'Companion program kept aside', 'aren’t Pendro’s', 'Left from an earlier install', 'move it back to'],
    ['fr', 'Programme compagnon mis de côté', 'ne sont pas à Pendro', 'Reste d’une installation précédente', 'remets-le à'],
  ])('in %s, tells each folder by what it holds', async (language, companionTitle, notPendros, leftover, moveBack) => {
    localStorage.setItem('pendro:lang', language);
    const companion = '/home/ada/.local/opt/.pendro-update-Cmp000';
    const file = `${companion}/old/bin/pendro`;
    const place = `${FOLDER}/bin/pendro`;
    let kept: InstallSurroundings['kept'] = [{ path: companion, holds: 'companion', companions: [file], place }];
    const host: UpdaterHost = {
      appVersion: () => Promise.resolve('1.1.1'),
      checkUpdate: () => Promise.resolve(null),
      keptFolders: () => Promise.resolve({ kept, stagedCopy: null }),
      restart: () => Promise.resolve(),
      log: () => Promise.resolve(),
      revealLog: () => Promise.resolve('/tmp/updater.log'),
      now: () => Date.now(),
    };
    const updater = new Updater(host);
    TestBed.configureTestingModule({
      providers: [providePendro(), { provide: PREVIEW_SCENARIO, useValue: 'idle' }, { provide: Updater, useValue: updater }],
    });
    const fixture = TestBed.createComponent(UpdatesTabComponent);
    const page = fixture.nativeElement as HTMLElement;
    const notes = async () => {
      await updater.check();
      fixture.detectChanges();
      await fixture.whenStable();
      return [...page.querySelectorAll('.problem.kept')].map((note) => note.textContent ?? '');
    };
    await until(async () => expect(await notes()).toHaveLength(1));
    const [alone] = await notes();
    expect(alone).toContain(companionTitle);
    expect([...page.querySelectorAll('.problem.kept .path')].map((path) => path.textContent?.trim())).toEqual([file]);
    expect(alone).toContain(`${moveBack} ${place}`);
    expect(alone).toContain(`, ${companion}.`);
    expect(alone).not.toContain(notPendros);

    kept = [{ path: `${FOLDER}.kept-20261216-101112`, holds: 'others' }, { path: STAGING, holds: 'old_install' }, ...kept];
    await until(async () => expect(await notes()).toHaveLength(3));
    const [others, old, companionAgain] = await notes();
    expect(others).toContain(notPendros);
    expect(old).toContain(leftover);
    expect(companionAgain).toContain(companionTitle);
    updater.dispose();
  });
});
