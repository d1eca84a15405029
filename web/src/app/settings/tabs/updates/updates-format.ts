import { elapsedKey, formatMegabytes, formatReleaseDate, progressPercent } from '../../../services/updater-format';
import type { BridgeError } from '../../../bridge/bridge-error';
import type { KeptFolder, UpdateRefusal } from '../../../bridge/shell-interface';
import type { UpdateFailure, UpdateStatus } from '../../../services/updater';
import { errorText, fill, Translate } from '../../../i18n';

/** The host of the signed release feed, named when a check cannot reach it. */
export const UPDATE_FEED_HOST = 'updates.pendro.app';

function ago(now: number, at: number | null, t: Translate): string | null {
  if (at == null) return null;
  const { key, count } = elapsedKey(now - at);
  return fill(t(key), { count });
}

/** When the updater last checked, and when an install last failed (page clock in ms). */
export interface UpdateTimes {
  checkedAt: number | null;
  installFailedAt: number | null;
}

/** The status line of the version card; a failed install's age counts from its failure. */
export function stateText(status: UpdateStatus, now: number, times: UpdateTimes, t: Translate): string {
  const since = ago(now, times.checkedAt, t);
  switch (status.kind) {
    case 'checking':
      return t('updates.status.checking');
    case 'error':
      if (status.phase === 'install') {
        const failed = ago(now, times.installFailedAt, t);
        return failed ? fill(t('updates.status.installFailed'), { ago: failed }) : t('updates.status.installFailedNow');
      }
      return since ? fill(t('updates.status.failed'), { ago: since }) : t('updates.status.failedNow');
    case 'none':
      return `${t('updates.status.upToDate')} · ${since ? fill(t('updates.status.checked'), { ago: since }) : t('updates.status.neverChecked')}`;
    default:
      return since ? fill(t('updates.status.checkedOnly'), { ago: since }) : t('updates.status.neverChecked');
  }
}

export function transitionText(status: UpdateStatus, current: string, language: string, t: Translate): string | null {
  if (status.kind !== 'available') return null;
  const date = formatReleaseDate(status.date, language);
  return `${current} → ${status.version}${date ? ` · ${fill(t('updates.published'), { date })}` : ''}`;
}

export function progressOf(status: UpdateStatus, language: string, t: Translate): { percent: number; text: string } {
  if (status.kind !== 'downloading') return { percent: 0, text: '' };
  const done = formatMegabytes(status.transferred, language);
  if (status.total > 0) {
    const percent = progressPercent(status.transferred, status.total);
    return { percent, text: fill(t('updates.progress'), { done, total: formatMegabytes(status.total, language), percent }) };
  }
  return { percent: 0, text: fill(t('updates.progressUnknown'), { done }) };
}

/**
 * Why the install folder is not replaced and what to do, in the page's language; the shell's own
 * French message for a case this page does not know. A single file or link that is not Pendro's
 * may be the user's, to move out (reinstalling there would be refused for the same entry), or
 * another program's: both ways are told. Anything more (several things, a folder, a list that
 * cannot be trusted) may be another program's install, and calls for a reinstall into a folder of
 * Pendro's own. `again` is the label of the button that asks again once the folder is put right.
 */
export function refusalText(refusal: UpdateRefusal, t: Translate, again = t('updates.recheck')): string {
  if (refusal.code === 'update_in_staging') {
    const staged = stagedCopyText(refusal, t, again);
    return staged.command ? `${staged.text} ${staged.command}` : staged.text;
  }
  const movable = refusal.code === 'update_folder_not_own' && refusal.movable === true && !!refusal.path;
  const text = t(movable ? 'updates.refused.move_out' : `updates.refused.${refusal.code}`);
  if (!text) return refusal.message;
  const path = refusal.path ?? '';
  const others = (refusal.count ?? 1) - 1;
  const foundKey = others === 1 ? 'updates.found.severalOne' : others > 1 ? 'updates.found.several' : `updates.found.${refusal.found}`;
  const found = refusal.found ? fill(t(foundKey), { path, count: others }) : '';
  return fill(text, { folder: refusal.folder, found: found || path, path, again });
}

/**
 * Whether pressing the version card's button after this failed install tries the install again. An
 * install refused because its offer is no longer the one checked fails alike at every retry: a new
 * check comes first, and the button is the check's.
 */
export function retriesInstall(status: UpdateStatus): boolean {
  return status.kind === 'error' && status.phase === 'install' && status.code !== 'update_not_checked';
}

/** Whether the install failed leaving the old install folder away from its place. */
export function strandedFailure(failure: UpdateFailure): boolean {
  return failure.code === 'update_swap_stranded' && !!failure.detail;
}

/** What went wrong, in the page's language: by the failure's code, else the shell's own words. */
export function failureText(failure: UpdateFailure, t: Translate): string {
  // A refusal met at the install is tried again by retrying the install.
  if (failure.refusal) return refusalText(failure.refusal, t, t('updates.retryInstall'));
  if (!failure.code) return failure.message;
  // Where the old folder lies is told with what now stands at its place.
  const key = strandedFailure(failure) ? `updates.failure.update_swap_stranded.${failure.place === 'empty' ? 'empty' : 'taken'}` : `updates.failure.${failure.code}`;
  const text = t(key);
  return text
    ? fill(text, { detail: failure.detail ?? '', folder: failure.installFolder ?? '', again: t('updates.recheck') })
    : errorText({ code: failure.code, message: failure.message }, t);
}

/** `text` as one word for a POSIX shell: in single quotes, each of its own written '\''. */
export function shellQuoted(text: string): string {
  return `'${text.replaceAll("'", `'\\''`)}'`;
}

/** The command that puts a copy back at its install folder: `-T` so that it never lands inside a folder there. */
export function putBackCommand(copy: string, folder: string): string {
  return `mv -T ${shellQuoted(copy)} ${shellQuoted(folder)}`;
}

/** A text and, when there is one to type, the command it ends with. */
export interface WayOut {
  text: string;
  command: string | null;
}

/**
 * The body of a failed install: Pendro keeps running on this version, unless its old folder could
 * not go back to its place; then how to put it back (`command`), before Pendro quits, and which
 * button to press once it is back.
 */
export function installFailureText(failure: UpdateFailure, t: Translate): WayOut {
  const detail = failureText(failure, t);
  if (!strandedFailure(failure)) return { text: fill(t('updates.install.body'), { detail }), command: null };
  const folder = failure.installFolder ?? '';
  const key = failure.place === 'empty' ? 'updates.install.stranded' : 'updates.install.strandedTaken';
  return {
    text: fill(t(key), { detail, folder, again: t('updates.search') }),
    command: folder ? putBackCommand(failure.detail ?? '', folder) : null,
  };
}

/**
 * Why no update installs while Pendro runs from a copy in an update's staging folder, and the way
 * back: the command that puts the copy at its install folder where nothing, or something that is
 * not Pendro, stands there; quitting the copy where Pendro is installed there.
 */
export function stagedCopyText(refusal: UpdateRefusal, t: Translate, again = t('updates.search')): WayOut {
  const copy = refusal.copy ?? '';
  const folder = refusal.folder;
  if (!folder) return { text: fill(t('updates.staged.unknown'), { copy }), command: null };
  if (refusal.place === 'installed') return { text: fill(t('updates.staged.installed'), { copy, folder }), command: null };
  const key = refusal.place === 'empty' ? 'updates.staged.empty' : 'updates.staged.taken';
  return { text: fill(t(key), { copy, folder, again }), command: putBackCommand(copy, folder) };
}

/**
 * The folders the Updates tab lists beside the install folder, by what they hold: never the one
 * that holds the old install folder after a failed install, which the failure itself tells of.
 */
export function keptAside(
  kept: readonly KeptFolder[],
  status: UpdateStatus,
): { others: string[]; oldInstalls: string[]; companions: KeptFolder[] } {
  const old = status.kind === 'error' && strandedFailure(status) ? (status.detail ?? '') : null;
  const shown = kept.filter(({ path }) => old === null || !old.startsWith(path.endsWith('/') ? path : `${path}/`));
  const holding = (holds: KeptFolder['holds']) => shown.filter((folder) => folder.holds === holds);
  return {
    others: holding('others').map((folder) => folder.path),
    oldInstalls: holding('old_install').map((folder) => folder.path),
    companions: holding('companion'),
  };
}

/**
 * A companion kept aside in an update's folder: the files to show, each where it lies, and the way
 * back, which names the companion's place in the install folder and the update's folder to delete,
 * so that both can be typed as they stand.
 */
export function companionKept(folder: KeptFolder, t: Translate): { paths: string[]; hint: string } {
  const paths = folder.companions?.length ? folder.companions : [folder.path];
  return { paths, hint: fill(t('updates.companionKept.hint'), { place: folder.place ?? '', folder: folder.path }) };
}

/**
 * The body under a failed check: "couldn't reach" only when the server could not be reached (the
 * server may have answered, or there was nothing to ask); "tries again" only while automatic
 * checks are on. The server named is the one the shell says it tried, else `host`.
 */
export function checkFailureText(failure: UpdateFailure, auto: boolean, host: string, t: Translate): string {
  const key = failure.code === 'update_unreachable' ? 'updates.error.body' : 'updates.error.other';
  // Said in parentheses: a sentence's own full stop would stand before the text's.
  return fill(t(auto ? `${key}Auto` : key), {
    host: failure.host ?? host,
    detail: failureText(failure, t).replace(/\.$/, ''),
  });
}

/**
 * Why the install log could not be shown, in the page's language where the refusal names its
 * situation (no application for folders), and where the log is, for the user to open it by hand.
 */
export function logRefusal(error: BridgeError, t: Translate): { why: string; path: string | null } {
  const { path, reason } = error as BridgeError & { path?: unknown; reason?: unknown };
  return {
    why: typeof reason === 'string' ? errorText(error, t) : t('updates.log.error'),
    path: typeof path === 'string' && path !== '' ? path : null,
  };
}
