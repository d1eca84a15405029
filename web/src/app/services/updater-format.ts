/** Lines of a release's notes, without bullets, numbers, headings or blank lines. */
export function releaseNoteLines(notes: string): string[] {
  return notes
    .split(/\r?\n/)
    .map((line) =>
      line
        .trim()
        .replace(/^[-*•]\s+/, '')
        .replace(/^\d+[.)]\s+/, '')
        .trim(),
    )
    .filter((line) => line !== '' && !line.startsWith('#'));
}

export interface ElapsedKey {
  key: 'updates.ago.now' | 'updates.ago.min' | 'updates.ago.hour' | 'updates.ago.day';
  count: number;
}

/** Text key and count for the time since the last check. */
export function elapsedKey(ms: number): ElapsedKey {
  const minutes = Math.floor(Math.max(0, ms) / 60_000);
  if (minutes < 1) return { key: 'updates.ago.now', count: 0 };
  if (minutes < 60) return { key: 'updates.ago.min', count: minutes };
  const hours = Math.floor(minutes / 60);
  if (hours < 48) return { key: 'updates.ago.hour', count: hours };
  return { key: 'updates.ago.day', count: Math.floor(hours / 24) };
}

export function formatMegabytes(bytes: number, language: string): string {
  return new Intl.NumberFormat(language, { minimumFractionDigits: 1, maximumFractionDigits: 1 }).format(bytes / 1_048_576);
}

export function progressPercent(done: number, total: number): number {
  if (total <= 0) return 0;
  return Math.min(100, Math.floor((done / total) * 100));
}

/** Day and short month of a release date, or null when the text is not a date. */
export function formatReleaseDate(text: string | null | undefined, language: string): string | null {
  if (!text) return null;
  const date = new Date(text);
  if (Number.isNaN(date.getTime())) return null;
  const dateOnly = /^\d{4}-\d{2}-\d{2}$/.test(text.trim());
  return new Intl.DateTimeFormat(language, {
    day: 'numeric',
    month: 'short',
    ...(dateOnly ? { timeZone: 'UTC' } : {}),
  }).format(date);
}
