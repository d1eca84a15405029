import { elapsedKey, formatMegabytes, formatReleaseDate, progressPercent } from '../../../services/updater-format';
import type { UpdateRefusal } from '../../../bridge/shell-interface';
import type { UpdateFailure, UpdateStatus } from '../../../services/updater';
import { errorText, fill, Translate } from '../../../i18n';

/** The host of the signed release feed, named when a check cannot reach it. */
export const UPDATE_FEED_HOST = 'updates.pendro.app';

function ago(now: number, checkedAt: number | null, t: Translate): string | null {
  if (checkedAt == null) return null;
  const { key, count } = elapsedKey(now - checkedAt);
  return fill(t(key), { count });
}

/** The status line of the version card. */
export function stateText(status: UpdateStatus, now: number, checkedAt: number | null, t: Translate): string {
  const since = ago(now, checkedAt, t);
  switch (status.kind) {
    case 'checking':
      return t('updates.status.checking');
    case 'error':
      if (status.phase === 'install') return since ? fill(t('updates.status.installFailed'), { ago: since }) : t('updates.status.installFailedNow');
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
 * Why the install folder is not replaced, in the page's language; the shell's own French message
 * for a case this page does not know.
 */
export function refusalText(refusal: UpdateRefusal, t: Translate): string {
  const text = t(`updates.refused.${refusal.code}`);
  if (!text) return refusal.message;
  const found = refusal.found ? fill(t(`updates.found.${refusal.found}`), { path: refusal.path ?? '' }) : '';
  return fill(text, { folder: refusal.folder, found: found || (refusal.path ?? '') });
}

/** What went wrong, in the page's language: by the failure's code, else the shell's own words. */
export function failureText(failure: UpdateFailure, t: Translate): string {
  if (failure.refusal) return refusalText(failure.refusal, t);
  if (!failure.code) return failure.message;
  const text = t(`updates.failure.${failure.code}`);
  return text ? fill(text, { detail: failure.detail ?? '' }) : errorText({ code: failure.code, message: failure.message }, t);
}
