import { until } from '../../testing/settled';
import { PendroApi } from '../bridge/pendro-api';
import type { KeptFolder, ShellUpdate } from '../bridge/shell-interface';
import type { ExpandedFrame } from '../bridge/wire';
import { popDelay, popDuration, popOutDelay } from './motion';
import { ScreenService } from './screen.service';
import { Updater, UpdaterHost } from './updater';
import { elapsedKey, progressPercent, releaseNoteLines } from './updater-format';

describe('updater formats', () => {
  it.each([
    [59_999, 'updates.ago.now', 0],
    [60_000, 'updates.ago.min', 1],
    [(47 * 60 + 59) * 60_000, 'updates.ago.hour', 47],
    [48 * 3_600_000, 'updates.ago.day', 2],
    [-5, 'updates.ago.now', 0],
  ])('elapsedKey(%d) is %s %d', (ms, key, count) => {
    expect(elapsedKey(ms)).toEqual({ key, count });
  });

  it('keeps the note lines without headings, bullets or numbers', () => {
    expect(releaseNoteLines('# Nouveautés\r\n- Semaine plus claire\n\n2) Minuterie   \n•  Sons')).toEqual(['Semaine plus claire', 'Minuterie', 'Sons']);
  });

  it('shows 0 % while the size is unknown', () => {
    expect([progressPercent(500, 0), progressPercent(1, 3), progressPercent(10, 5)]).toEqual([0, 33, 100]);
  });
});

function host(over: Partial<UpdaterHost> = {}): UpdaterHost & { lines: string[] } {
  const lines: string[] = [];
  return {
    lines,
    appVersion: () => Promise.resolve('1.1.1'),
    checkUpdate: () => Promise.resolve(null),
    keptFolders: () => Promise.resolve({ kept: [], stagedCopy: null }),
    restart: () => Promise.resolve(),
    log: (line) => {
      lines.push(line);
      return Promise.resolve();
    },
    revealLog: () => Promise.resolve('/tmp/updater.log'),
    now: () => 1000,
    ...over,
  };
}

describe('Updater', () => {
  afterEach(() => {
    vi.useRealTimers();
    localStorage.clear();
  });

  it('keeps why the log could not be shown, and where it is, until the next press shows it', async () => {
    const refused = { code: 'open_failed', message: 'aucune application', reason: 'no_folder_app', path: '/tmp/updater.log' };
    let refuse = true;
    const updater = new Updater(host({ revealLog: () => (refuse ? Promise.reject(refused) : Promise.resolve('/tmp/updater.log')) }));
    await updater.revealLog();
    expect([updater.logError(), updater.logPath()]).toEqual([refused, null]);
    refuse = false;
    await updater.revealLog();
    expect([updater.logError(), updater.logPath()]).toEqual([null, '/tmp/updater.log']);
  });

  const update = (install: ShellUpdate['downloadAndInstall']): ShellUpdate => ({ version: '1.2.0', date: '2026-10-24', body: '- Mieux', downloadAndInstall: install });

  it('keeps an offer when an automatic check fails, not when a manual one does', async () => {
    let fail = false;
    const shell = host({ checkUpdate: () => (fail ? Promise.reject(new Error('hors ligne')) : Promise.resolve(update(() => Promise.resolve()))) });
    const updater = new Updater(shell);
    await updater.check();
    expect(updater.status()).toMatchObject({ kind: 'available', version: '1.2.0', notes: ['Mieux'] });
    fail = true;
    await updater.check(true);
    expect(updater.status().kind).toBe('available');
    await updater.check(false);
    expect(updater.status()).toEqual({ kind: 'error', message: 'hors ligne', phase: 'check' });
    updater.dispose();
  });

  it('installs with progress, retries after a failure and restarts', async () => {
    vi.useFakeTimers();
    let attempts = 0;
    let restarted = false;
    let clock = 1000;
    const shell = host({
      now: () => clock,
      restart: () => {
        restarted = true;
        return Promise.resolve();
      },
      checkUpdate: () =>
        Promise.resolve(
          update(async (onEvent) => {
            attempts++;
            onEvent({ event: 'Started', data: {} });
            onEvent({ event: 'Progress', data: { chunkLength: 10 } });
            if (attempts === 1) throw new Error('signature invalide');
            onEvent({ event: 'Finished' });
          }),
        ),
    });
    const updater = new Updater(shell);
    await updater.check();
    clock = 41_000;
    const first = updater.install();
    void updater.install();
    await first;
    expect(attempts).toBe(1);
    expect(updater.status()).toEqual({ kind: 'error', message: 'signature invalide', phase: 'install' });
    // The failure's own time, not the check's.
    expect([updater.checkedAt(), updater.installFailedAt()]).toEqual([1000, 41_000]);
    await updater.install();
    expect(updater.status().kind).toBe('ready');
    expect(restarted).toBe(true);
    vi.advanceTimersByTime(1);
    await Promise.resolve();
    expect(shell.lines).toContain('installation de 1.2.0 : démarrée (nouvel essai)');
    expect(shell.lines).toContain('téléchargement démarré, taille 0 octets');
    updater.dispose();
  });

  it('writes the log lines in the order they were sent, the last ones before the restart', async () => {
    const answers: (() => void)[] = [];
    const order: string[] = [];
    const shell = host({
      log: (line) => {
        order.push(line);
        return new Promise<void>((resolve) => answers.push(resolve));
      },
      restart: () => {
        order.push('restart');
        return Promise.resolve();
      },
      checkUpdate: () =>
        Promise.resolve(
          update(async (onEvent) => {
            onEvent({ event: 'Started', data: { contentLength: 10 } });
            onEvent({ event: 'Progress', data: { chunkLength: 10 } });
            onEvent({ event: 'Finished' });
          }),
        ),
    });
    const updater = new Updater(shell);
    await updater.check();
    const installed = updater.install();
    // Each line leaves only once the one before it is written, however slowly.
    for (let written = 0; written < 6; written++) {
      await until(() => expect(answers.length).toBe(written + 1));
      expect(order.length).toBe(written + 1);
      answers[written]();
    }
    await installed;
    expect(order).toEqual([
      'app démarrée, version 1.1.1',
      'mise à jour trouvée : 1.2.0',
      'installation de 1.2.0 : démarrée',
      'téléchargement démarré, taille 10 octets',
      'téléchargement terminé, signature vérifiée et remplacement en cours',
      'remplacement terminé, relance de l’application…',
      'restart',
    ]);
    expect(updater.status().kind).toBe('ready');
    updater.dispose();
  });

  it('tells a refused install folder by its code, at the check and at Install, and logs its French message', async () => {
    const refusal = {
      code: 'update_folder_not_own', message: 'Pendro ne peut pas se mettre à jour lui-même : …', folder: '/opt/pendro',
      found: 'not_listed', path: 'bin/other-tool',
    };
    const shell = host({
      checkUpdate: () => Promise.resolve({ ...update(() => Promise.reject(refusal)), declined: refusal }),
    });
    const updater = new Updater(shell);
    await updater.check();
    expect(updater.status()).toMatchObject({ kind: 'available', version: '1.2.0', declined: refusal });
    // The check at Install stays: the folder may have changed since.
    await updater.install();
    expect(updater.status()).toEqual({ kind: 'error', message: refusal.message, phase: 'install', code: refusal.code, refusal });
    await until(() => expect(shell.lines).toContain('installation échouée : ' + refusal.message));
    updater.dispose();
  });

  it('shows where files not Pendro’s were kept: found beside the install folder, or told by the install', async () => {
    let beside: KeptFolder[] = [{ path: '/opt/pendro.kept-20261201-090000', holds: 'others' }];
    const shell = host({
      keptFolders: () => Promise.resolve({ kept: beside, stagedCopy: null }),
      checkUpdate: () => Promise.resolve(update(() => Promise.resolve({ kept: '/opt/pendro.kept-20261216-101112' }))),
    });
    const updater = new Updater(shell);
    await until(() => expect(updater.kept()).toEqual([{ path: '/opt/pendro.kept-20261201-090000', holds: 'others' }]));
    beside = [];
    await updater.check();
    await until(() => expect(updater.kept()).toEqual([]));
    await updater.install();
    expect(updater.status().kind).toBe('ready');
    expect(updater.kept()).toEqual([{ path: '/opt/pendro.kept-20261216-101112', holds: 'others' }]);
    updater.dispose();
  });

  it('shows what a failed install kept: a swap undone keeps what came into the new folder', async () => {
    let beside: KeptFolder[] = [];
    const failure = { code: 'update_set_aside_failed', message: 'L’ancien dossier…', detail: '/opt/pendro' };
    const shell = host({
      keptFolders: () => Promise.resolve({ kept: beside, stagedCopy: null }),
      checkUpdate: () => Promise.resolve(update(() => ((beside = [{ path: '/opt/.pendro-update-AbC123', holds: 'others' }]), Promise.reject(failure)))),
    });
    const updater = new Updater(shell);
    await updater.check();
    await updater.install();
    expect(updater.status()).toMatchObject({ kind: 'error', phase: 'install', code: 'update_set_aside_failed' });
    await until(() => expect(updater.kept()).toEqual([{ path: '/opt/.pendro-update-AbC123', holds: 'others' }]));
    updater.dispose();
  });

  it('tells an old install folder that could not go back where it lies, and logs the shell’s words', async () => {
    const failure = {
      code: 'update_swap_stranded', message: 'Le remplacement de Pendro a échoué (…) et l’ancien dossier…',
      detail: '/opt/.pendro-update-AbC123/old', install_folder: '/opt/pendro', place: 'empty',
    };
    const shell = host({ checkUpdate: () => Promise.resolve(update(() => Promise.reject(failure))) });
    const updater = new Updater(shell);
    await updater.check();
    await updater.install();
    expect(updater.status()).toEqual({
      kind: 'error', phase: 'install', code: 'update_swap_stranded', message: failure.message,
      detail: '/opt/.pendro-update-AbC123/old', installFolder: '/opt/pendro', place: 'empty',
    });
    await until(() => expect(shell.lines).toContain('installation échouée : ' + failure.message));
    updater.dispose();
  });

  it('tells a copy in a staging folder from the start, whatever the feed says, and installs nothing from it', async () => {
    const staged = { code: 'update_in_staging', message: 'Pendro tourne depuis …', folder: '/opt/pendro', copy: '/opt/.pendro-update-AbC123/old', place: 'empty' };
    let installs = 0;
    const shell = host({
      keptFolders: () => Promise.resolve({ kept: [], stagedCopy: staged }),
      checkUpdate: () => Promise.resolve(update(() => (installs++, Promise.resolve()))),
    });
    const updater = new Updater(shell);
    await until(() => expect(updater.stagedCopy()).toEqual(staged));
    await updater.check();
    await updater.install();
    expect(installs).toBe(0);
    expect(updater.status().kind).toBe('available');
    updater.dispose();
  });

  it('skips the automatic checks while they are off', async () => {
    vi.useFakeTimers();
    localStorage.setItem('pendro:auto-update', 'false');
    let checks = 0;
    const updater = new Updater(host({ checkUpdate: () => (checks++, Promise.resolve(null)) }));
    vi.advanceTimersByTime(5_000 + 21_600_000);
    expect(checks).toBe(0);
    updater.setAuto(true);
    expect(checks).toBe(0);
    vi.advanceTimersByTime(21_600_000);
    expect(checks).toBe(1);
    updater.dispose();
  });

  it('shows "?" when the version cannot be read', async () => {
    const updater = new Updater(host({ appVersion: () => Promise.reject(new Error('absent')) }));
    await Promise.resolve();
    await Promise.resolve();
    expect(updater.currentVersion()).toBe('?');
    updater.dispose();
  });
});

describe('pop timing', () => {
  it('staggers up to six elements and reverses on the way out', () => {
    expect([0, 1, 6, 9].map((i) => popDelay(i, false))).toEqual([0, 35, 210, 210]);
    expect(popOutDelay(0, false)).toBe(210);
    expect([popDuration(false), popDuration(true), popDelay(3, true)]).toEqual([390, 120, 0]);
  });
});

class ScreenApi {
  calls: string[] = [];
  prepareFails = false;
  openFails = false;
  openTab: ((tab: string) => void) | null = null;
  prepareSettings(): Promise<ExpandedFrame> {
    this.calls.push('prepare');
    return this.prepareFails ? Promise.reject('cadre illisible') : Promise.resolve({ side: 'left', width: 760, height: 640 });
  }
  openSettings() {
    this.calls.push('open');
    return this.openFails ? Promise.reject('échec') : Promise.resolve();
  }
  closeSettings() {
    this.calls.push('close');
    return Promise.resolve();
  }
  onOpenSettings() {
    return () => undefined;
  }
  onCloseSettings() {
    return () => undefined;
  }
  onOpenTab(callback: (tab: string) => void) {
    this.openTab = callback;
    return () => undefined;
  }
}

describe('ScreenService', () => {
  const make = (api: ScreenApi, preloaded: string[] = []) =>
    new ScreenService(api as unknown as PendroApi, { preload: (tab) => (preloaded.push(tab), Promise.resolve()), closeAtStart: true, motion: null });

  it('opens once for two quick requests, after the start-up close', async () => {
    const api = new ScreenApi();
    const preloaded: string[] = [];
    const screen = make(api, preloaded);
    const first = screen.openSettings(false, 'day');
    expect(screen.openSettings(false, 'week')).toBe(first);
    await first;
    expect(api.calls).toEqual(['close', 'prepare', 'open']);
    expect(preloaded).toEqual(['day']);
    expect([screen.screen(), screen.phase(), screen.stage(), screen.entryTab()]).toEqual(['settings', 'expanded', null, 'day']);
  });

  it('leaves the popover untouched when the frame cannot be prepared', async () => {
    const api = new ScreenApi();
    api.prepareFails = true;
    const screen = make(api);
    await screen.openSettings(false);
    expect([screen.screen(), screen.phase()]).toEqual(['chrono', 'compact']);
    // The press that asked says why nothing opened, until the next try opens them.
    expect(screen.failure()).toEqual({ code: 'internal', message: 'cadre illisible' });
    api.prepareFails = false;
    await screen.openSettings(false);
    expect([screen.screen(), screen.failure()]).toEqual(['settings', null]);
  });

  it('goes back and asks the native side to close when the window cannot open', async () => {
    const api = new ScreenApi();
    api.openFails = true;
    const screen = make(api);
    await screen.openSettings(false);
    expect([screen.screen(), screen.phase(), screen.stage()]).toEqual(['chrono', 'compact', null]);
    expect(api.calls).toEqual(['close', 'prepare', 'open', 'close']);
    expect(screen.failure()).toEqual({ code: 'internal', message: 'échec' });
  });

  it('switches tab in place when the settings screen shows, and ignores unknown tabs', async () => {
    const api = new ScreenApi();
    const screen = make(api);
    api.openTab!('stats');
    await Promise.resolve();
    expect(api.calls).toEqual(['close']);
    await screen.openSettings(false);
    api.openTab!('week');
    api.openTab!('week');
    expect(screen.requestedTab()).toEqual({ tab: 'week', seq: 2 });
    await screen.closeSettings();
    expect([screen.screen(), screen.phase()]).toEqual(['chrono', 'compact']);
  });
});
