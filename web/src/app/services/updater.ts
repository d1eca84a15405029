import { computed, signal } from '@angular/core';
import { BridgeError, toBridgeError } from '../bridge/bridge-error';
import type { DownloadEvent, InstallSurroundings, KeptFolder, ShellUpdate, UpdateRefusal } from '../bridge/shell-interface';
import { readChoice, writeChoice } from './local-choices';
import { releaseNoteLines } from './updater-format';

/**
 * A failure as the page tells it in its own language: its `code` when it came with one (outside
 * the program: "no_shell"; the shell's: "update_…"), what the text names (`detail`), the refusal
 * when the shell declined to replace its install folder, and its `message`, which speaks for a
 * failure without a code and goes to the updater log.
 */
export interface UpdateFailure {
  message: string;
  code?: string;
  detail?: string;
  /** The server a check could not reach, when the shell names it. */
  host?: string;
  refusal?: UpdateRefusal;
  /**
   * When the old install folder could not be put back (`detail` tells where it lies): the install
   * folder, and what stands at its place ("empty", or "taken" by something else).
   */
  installFolder?: string;
  place?: string;
}

function failureOf(error: unknown): UpdateFailure {
  const record: {
    code: string; message: string; detail?: unknown; host?: unknown; folder?: unknown; install_folder?: unknown; place?: unknown;
  } = toBridgeError(error);
  const failure: UpdateFailure = { message: record.message };
  if (record.code !== 'internal') failure.code = record.code;
  if (typeof record.detail === 'string') failure.detail = record.detail;
  if (typeof record.host === 'string' && record.host !== '') failure.host = record.host;
  if (typeof record.install_folder === 'string') failure.installFolder = record.install_folder;
  if (typeof record.place === 'string') failure.place = record.place;
  if (record.code.startsWith('update_') && typeof record.folder === 'string') failure.refusal = record as UpdateRefusal;
  return failure;
}

export type UpdateStatus =
  | { kind: 'idle' }
  | { kind: 'checking' }
  | { kind: 'none' }
  /** `declined` when installing it would be refused: the offer then shows why, not an Install. */
  | { kind: 'available'; version: string; notes: string[]; date: string | null; declined?: UpdateRefusal | null }
  | { kind: 'downloading'; version: string; transferred: number; total: number }
  | { kind: 'ready' }
  | ({ kind: 'error'; phase: 'check' | 'install' } & UpdateFailure);

export const AUTO_UPDATE_KEY = 'pendro:auto-update';
export const FIRST_CHECK_MS = 5_000;
export const CHECK_PERIOD_MS = 21_600_000;

/** What the updater needs of the shell; outside the shell every operation rejects. */
export interface UpdaterHost {
  appVersion(): Promise<string>;
  checkUpdate(): Promise<ShellUpdate | null>;
  /** The folders an update or a reinstall kept beside the install folder, and the staging copy Pendro runs from. */
  keptFolders(): Promise<InstallSurroundings>;
  restart(): Promise<void>;
  log(message: string): Promise<unknown>;
  revealLog(): Promise<string>;
  now(): number;
}

/** A state shown instead of the real updater, for the preview of the Updates and About tabs. */
export interface UpdaterPlay {
  currentVersion: string;
  checkedAgoMs: number | null;
  /** For a failed install: how long ago it failed. */
  failedAgoMs?: number;
  status: UpdateStatus;
  logPath: string;
  kept?: KeptFolder[];
  stagedCopy?: UpdateRefusal;
}

/** The refusal of a copy that runs from an update's staging folder, away from its install folder. */
export const STAGED_COPY = 'update_in_staging';

/** Checks the signed release feed, offers the new version, installs it and relaunches. */
export class Updater {
  private readonly statusState = signal<UpdateStatus>({ kind: 'idle' });
  private readonly versionState = signal('…');
  private readonly checkedAtState = signal<number | null>(null);
  private readonly installFailedAtState = signal<number | null>(null);
  private readonly autoState = signal(readChoice(AUTO_UPDATE_KEY) !== 'false');
  private readonly dismissed = signal(false);
  private readonly logPathState = signal<string | null>(null);
  /** Why the log could not be shown, with the facts the refusal carries (the log's path, the reason). */
  private readonly logErrorState = signal<BridgeError | null>(null);
  private readonly keptState = signal<readonly KeptFolder[]>([]);
  private readonly stagedCopyState = signal<UpdateRefusal | null>(null);
  private update: ShellUpdate | null = null;
  private timers: ReturnType<typeof setTimeout>[] = [];
  private playedLogPath: string | null = null;
  /** The lines sent so far, written once this settles. */
  private logged: Promise<void> = Promise.resolve();

  readonly status = this.statusState.asReadonly();
  readonly currentVersion = this.versionState.asReadonly();
  readonly checkedAt = this.checkedAtState.asReadonly();
  /** Page clock in ms when the last install failed: its age counts from the failure, not the check. */
  readonly installFailedAt = this.installFailedAtState.asReadonly();
  readonly auto = this.autoState.asReadonly();
  readonly logPath = this.logPathState.asReadonly();
  readonly logError = this.logErrorState.asReadonly();
  /** The folders beside the install folder that hold files not Pendro's, or what is left of an earlier install. */
  readonly kept = this.keptState.asReadonly();
  /** Why no update installs: Pendro runs from a copy in an update's staging folder (none otherwise). */
  readonly stagedCopy = this.stagedCopyState.asReadonly();
  readonly updateAvailable = computed(() => {
    const kind = this.statusState().kind;
    return (kind === 'available' || kind === 'downloading' || kind === 'ready') && !this.dismissed();
  });

  constructor(
    private readonly host: UpdaterHost,
    play: UpdaterPlay | null = null,
  ) {
    if (play) {
      this.versionState.set(play.currentVersion);
      this.statusState.set(play.status);
      this.checkedAtState.set(play.checkedAgoMs == null ? null : host.now() - play.checkedAgoMs);
      if (play.failedAgoMs != null) this.installFailedAtState.set(host.now() - play.failedAgoMs);
      this.playedLogPath = play.logPath;
      this.keptState.set(play.kept ?? []);
      this.stagedCopyState.set(play.stagedCopy ?? null);
      return;
    }
    this.readKept();
    host.appVersion().then(
      (version) => {
        this.versionState.set(version);
        this.updateLog('app démarrée, version ' + version);
      },
      () => this.versionState.set('?'),
    );
    const first = setTimeout(() => {
      this.automaticCheck();
      const periodic = setInterval(() => this.automaticCheck(), CHECK_PERIOD_MS);
      this.timers.push(periodic);
    }, FIRST_CHECK_MS);
    this.timers.push(first);
  }

  async check(automatic = false): Promise<UpdateStatus> {
    const before = this.statusState();
    if (before.kind === 'checking' || before.kind === 'downloading' || before.kind === 'ready') return before;
    this.statusState.set({ kind: 'checking' });
    try {
      const update = await this.host.checkUpdate();
      this.update = update ?? null;
      this.dismissed.set(false);
      if (update?.declined?.code === STAGED_COPY) this.stagedCopyState.set(update.declined);
      if (update) {
        this.updateLog('mise à jour trouvée : ' + update.version);
        this.statusState.set({
          kind: 'available',
          version: update.version,
          notes: releaseNoteLines(update.body ?? ''),
          date: update.date ?? null,
          declined: update.declined ?? null,
        });
      } else {
        this.statusState.set({ kind: 'none' });
      }
    } catch (error) {
      const failure = failureOf(error);
      this.updateLog(`vérification échouée (${automatic ? 'automatique' : 'manuelle'}) : ${failure.message}`);
      if (automatic && before.kind === 'available') this.statusState.set(before);
      else this.statusState.set({ kind: 'error', phase: 'check', ...failure });
    }
    // Also after a failed check: a copy put back in its install folder is told so at the next press.
    this.readKept();
    this.checkedAtState.set(this.host.now());
    return this.statusState();
  }

  async install(): Promise<void> {
    const status = this.statusState();
    const retry = status.kind === 'error' && status.phase === 'install';
    const update = this.update;
    // A copy in a staging folder installs nothing: its install folder is elsewhere.
    if (!update || !(status.kind === 'available' || retry) || this.stagedCopyState()) return;
    const version = update.version;
    let transferred = 0;
    let total = 0;
    this.statusState.set({ kind: 'downloading', version, transferred, total });
    this.updateLog(`installation de ${version} : démarrée${retry ? ' (nouvel essai)' : ''}`);
    try {
      const outcome = await update.downloadAndInstall((event: DownloadEvent) => {
        if (event.event === 'Started') {
          total = event.data?.contentLength ?? 0;
          this.updateLog(`téléchargement démarré, taille ${total} octets`);
        } else if (event.event === 'Progress') {
          transferred += event.data.chunkLength;
          this.statusState.set({ kind: 'downloading', version, transferred, total });
        } else {
          this.updateLog('téléchargement terminé, signature vérifiée et remplacement en cours');
        }
      });
      // The shell logged where it kept them; the page shows them until the program restarts.
      const kept = outcome?.kept;
      if (kept && !this.keptState().some((folder) => folder.path === kept)) this.keptState.set([...this.keptState(), { path: kept, holds: 'others' }]);
      this.statusState.set({ kind: 'ready' });
      this.updateLog('remplacement terminé, relance de l’application…');
      // The program leaves as soon as it restarts: its last lines go first.
      await this.logged;
      await this.host.restart();
    } catch (error) {
      const failure = failureOf(error);
      this.updateLog('installation échouée : ' + failure.message);
      this.installFailedAtState.set(this.host.now());
      this.statusState.set({ kind: 'error', phase: 'install', ...failure });
      if (failure.refusal?.code === STAGED_COPY) this.stagedCopyState.set(failure.refusal);
      // A swap undone keeps what came into the new folder meanwhile: the shell lists where.
      this.readKept();
    }
  }

  setAuto(on: boolean): void {
    this.autoState.set(on);
    writeChoice(AUTO_UPDATE_KEY, on ? 'true' : 'false');
  }

  dismiss(): void {
    this.dismissed.set(true);
  }

  async revealLog(): Promise<void> {
    this.logErrorState.set(null);
    if (this.playedLogPath != null) {
      this.logPathState.set(this.playedLogPath);
      return;
    }
    try {
      this.logPathState.set(await this.host.revealLog());
    } catch (error) {
      this.logErrorState.set(toBridgeError(error));
    }
  }

  /**
   * Sends one line to the native updater log once the lines before it are written; never fails
   * and never waits. The native side writes each line on a thread of its own, so lines sent
   * together could otherwise land in any order.
   */
  updateLog(message: string): void {
    const ignore = () => undefined;
    this.logged = this.logged.then(() => this.host.log(message)).then(ignore, ignore);
  }

  dispose(): void {
    for (const timer of this.timers.splice(0)) clearTimeout(timer);
  }

  private readKept(): void {
    this.host.keptFolders().then(
      ({ kept, stagedCopy }) => {
        this.keptState.set(kept);
        this.stagedCopyState.set(stagedCopy);
      },
      () => undefined,
    );
  }

  private automaticCheck(): void {
    if (this.autoState()) void this.check(true);
  }
}
