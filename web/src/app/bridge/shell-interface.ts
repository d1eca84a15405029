// The desktop shell's script interface, reached in this one module. The shell injects the
// frozen global `__PENDRO__` before the page's scripts run; in a plain browser it is absent.

/** A progress message of the download-and-install operation. */
export type DownloadEvent =
  | { event: 'Started'; data?: { contentLength?: number | null } }
  | { event: 'Progress'; data: { chunkLength: number } }
  | { event: 'Finished'; data?: unknown };

/**
 * Why the shell will not replace its install folder: `code` names the case ("update_not_installed",
 * "update_read_only", "update_folder_not_own"), `message` says it in French for the log, `folder`
 * is the install folder, and for a folder that is not Pendro's alone `found` and `path` name the
 * first thing in it that is not ("not_listed", "link", "user_folder"...).
 */
export interface UpdateRefusal {
  code: string;
  message: string;
  folder: string;
  found?: string;
  path?: string;
  /**
   * `path` is the one thing not Pendro's, a file or a link the user may move out (it may be another
   * program's all the same); else only a reinstall into a folder of Pendro's own helps.
   */
  movable?: boolean;
  /** How many things in the folder are not Pendro's, `path` the first of them. */
  count?: number;
  /**
   * For `update_in_staging` (a copy in an update's staging folder): the copy's folder, and what
   * stands at the install folder (`folder`, empty when unknown): "empty", "installed" or "taken".
   */
  copy?: string;
  place?: string;
}

/**
 * A folder beside the install folder, and what it holds: files not Pendro's, Pendro's files of an
 * earlier install, or only the companion an update's folder held, no longer the install folder's own.
 */
export interface KeptFolder {
  path: string;
  holds: 'others' | 'old_install' | 'companion';
  /** For a companion kept aside: each companion file where it lies in the folder, and its place in the install folder. */
  companions?: string[];
  place?: string;
}

const KEPT_HOLDS: readonly KeptFolder['holds'][] = ['others', 'old_install', 'companion'];

/** What lies beside the install folder, and why no update installs when Pendro runs from a copy in a staging folder. */
export interface InstallSurroundings {
  kept: KeptFolder[];
  stagedCopy: UpdateRefusal | null;
}

/** The end of an install: where files that came into the old folder, and are not Pendro's, are kept. */
export interface InstallOutcome {
  kept: string | null;
}

/** A newer release found by the shell's update check. */
export interface ShellUpdate {
  version: string;
  date?: string | null;
  body?: string | null;
  /** Known at the check: installing it would be refused for this reason. */
  declined?: UpdateRefusal | null;
  downloadAndInstall(onEvent: (event: DownloadEvent) => void): Promise<InstallOutcome | void>;
}

export interface ShellEvent {
  event?: string;
  id?: number;
  payload?: unknown;
}

export interface ShellInterface {
  invoke(command: string, args?: Record<string, unknown>, onMessage?: (message: unknown) => void): Promise<unknown>;
  /** Listens to an event from any target; resolves later with the shell's own unlisten function. */
  listen(event: string, handler: (event: ShellEvent) => void): Promise<() => void>;
}

/** Name of the global under which the shell exposes its interface. */
export const SHELL_GLOBAL = '__PENDRO__';

/** Attribute that marks an element as the window's drag region (the shell starts the drag). */
export const DRAG_REGION_ATTRIBUTE = 'data-drag-region';

/** The shell's interface when the page runs inside the desktop shell, else null. */
export function findShell(scope: object = globalThis): ShellInterface | null {
  const candidate = (scope as Record<string, unknown>)[SHELL_GLOBAL];
  if (typeof candidate === 'object' && candidate !== null && typeof (candidate as ShellInterface).invoke === 'function') {
    return candidate as ShellInterface;
  }
  return null;
}

export function insideShell(): boolean {
  return findShell() !== null;
}

/** What the shell's own operations reject with when the page runs outside the program (a plain browser). */
export class ShellMissingError extends Error {
  readonly code = 'no_shell';

  constructor() {
    super('the page runs outside the Pendro program');
  }
}

async function shellCall(command: string, args?: Record<string, unknown>, onMessage?: (message: unknown) => void): Promise<unknown> {
  const shell = findShell();
  if (!shell) throw new ShellMissingError();
  return shell.invoke(command, args ?? {}, onMessage);
}

// The shell's own operations, outside the command bridge. Outside the shell they reject.

export async function shellAppVersion(): Promise<string> {
  return String(await shellCall('plugin:app|version'));
}

interface CheckedUpdate {
  version: string;
  date?: string | null;
  body?: string | null;
  rid: unknown;
  declined?: UpdateRefusal | null;
}

export async function shellCheckUpdate(): Promise<ShellUpdate | null> {
  const found = (await shellCall('plugin:updater|check')) as CheckedUpdate | null;
  if (found == null) return null;
  return {
    version: found.version,
    date: found.date ?? null,
    body: found.body ?? null,
    declined: found.declined ?? null,
    downloadAndInstall: async (onEvent) => {
      const done = (await shellCall('plugin:updater|download_and_install', { rid: found.rid }, (message) =>
        onEvent(message as DownloadEvent),
      )) as { kept?: unknown } | null;
      return { kept: typeof done?.kept === 'string' ? done.kept : null };
    },
  };
}

/** The folders beside the install folder that an update or a reinstall kept, and the staging copy Pendro runs from. */
export async function shellKeptFolders(): Promise<InstallSurroundings> {
  const answer = (await shellCall('plugin:updater|kept')) as { folders?: unknown; staged_copy?: unknown } | null;
  const folders = Array.isArray(answer?.folders) ? answer.folders : [];
  const kept = folders.flatMap((folder: { path?: unknown; holds?: unknown; companions?: unknown; place?: unknown }): KeptFolder[] => {
    if (typeof folder?.path !== 'string') return [];
    const holds = KEPT_HOLDS.find((kind) => kind === folder.holds) ?? 'others';
    if (holds !== 'companion') return [{ path: folder.path, holds }];
    const companions = Array.isArray(folder.companions) ? folder.companions.filter((file): file is string => typeof file === 'string') : [];
    return [{ path: folder.path, holds, companions, place: typeof folder.place === 'string' ? folder.place : '' }];
  });
  const staged = answer?.staged_copy as UpdateRefusal | null | undefined;
  return { kept, stagedCopy: staged && typeof staged.code === 'string' ? staged : null };
}

export async function shellRestart(): Promise<void> {
  await shellCall('plugin:process|restart');
}

export async function shellCloseWindow(): Promise<void> {
  await shellCall('plugin:window|close');
}

export function shellInvoke(command: string, args?: Record<string, unknown>): Promise<unknown> {
  return shellCall(command, args);
}

/**
 * Subscribes to a shell event. The shell confirms a listener later; the returned function
 * may be called before that, and the listener is then removed as soon as it is confirmed
 * (an event delivered meanwhile still reaches the callback). A failing listen leaves the
 * callback without events.
 */
export function listenEvent(shell: ShellInterface, name: string, callback: (event: ShellEvent) => void): () => void {
  let ended = false;
  let unlisten: (() => void) | null = null;
  const callSafely = (fn: () => void) => {
    try {
      const result = fn() as unknown;
      if (result instanceof Promise) result.catch(() => undefined);
    } catch {
      // nothing is left to undo
    }
  };
  let listening: Promise<() => void>;
  try {
    listening = Promise.resolve(shell.listen(name, callback));
  } catch {
    return () => undefined;
  }
  listening.then(
    (fn) => {
      if (ended) callSafely(fn);
      else unlisten = fn;
    },
    () => undefined,
  );
  return () => {
    if (ended) return;
    ended = true;
    if (unlisten) {
      const fn = unlisten;
      unlisten = null;
      callSafely(fn);
    }
  };
}
