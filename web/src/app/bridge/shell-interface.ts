// The desktop shell's script interface as the page sees it, reached in this one module.
// The shell injects it before the page's scripts run; in a plain browser it is absent.

/** A progress message of the download-and-install operation. */
export type DownloadEvent =
  | { event: 'Started'; data?: { contentLength?: number | null } }
  | { event: 'Progress'; data: { chunkLength: number } }
  | { event: 'Finished'; data?: unknown };

/** A newer release found by the shell's update check. */
export interface ShellUpdate {
  version: string;
  date?: string | null;
  body?: string | null;
  downloadAndInstall(onEvent: (event: DownloadEvent) => void): Promise<void>;
}

export interface ShellEvent {
  event?: string;
  payload?: unknown;
}

export interface ShellInterface {
  invoke(command: string, args: Record<string, unknown>): Promise<unknown>;
  /** Listens to an event from any target; resolves with the shell's own unlisten function. */
  listen(event: string, handler: (event: ShellEvent) => void): Promise<() => void>;
  appVersion(): Promise<string>;
  checkUpdate(): Promise<ShellUpdate | null>;
  restart(): Promise<void>;
  closeWindow(): Promise<void>;
}

/** Name of the global under which the shell exposes its interface. */
export const SHELL_GLOBAL = '__PENDRO_SHELL__';

/** Attribute that marks an element as the window's drag region. */
export const DRAG_REGION_ATTRIBUTE = 'data-pendro-drag-region';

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

const NO_SHELL = 'interface du shell absente';

function requireShell(): ShellInterface {
  const shell = findShell();
  if (!shell) throw new Error(NO_SHELL);
  return shell;
}

// The shell's own operations used outside the command bridge. Outside the shell they reject.
export async function shellAppVersion(): Promise<string> {
  return requireShell().appVersion();
}

export async function shellCheckUpdate(): Promise<ShellUpdate | null> {
  return requireShell().checkUpdate();
}

export async function shellRestart(): Promise<void> {
  return requireShell().restart();
}

export async function shellCloseWindow(): Promise<void> {
  return requireShell().closeWindow();
}

/**
 * Subscribes to a shell event. The shell confirms a listener later; the returned function
 * may be called before that, and then the listener is removed as soon as it is confirmed.
 * A failing listen leaves the callback without events.
 */
export function listenEvent(shell: ShellInterface, name: string, callback: (event: ShellEvent) => void): () => void {
  let ended = false;
  let unlisten: (() => void) | null = null;
  const callSafely = (fn: () => void) => {
    try {
      fn();
    } catch {
      // an unlisten that fails leaves nothing to undo
    }
  };
  let listening: Promise<() => void>;
  try {
    listening = shell.listen(name, callback);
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
