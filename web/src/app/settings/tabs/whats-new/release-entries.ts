import type { ReleaseOverlay } from './releases.en';
import type { NoteKind, Release, ReleaseNote } from './releases';

export const KIND_ORDER: readonly NoteKind[] = ['new', 'better', 'fixed'];

function versionParts(version: string): number[] {
  return version.split('.').map((part) => {
    const n = Number.parseInt(part, 10);
    return Number.isNaN(n) ? 0 : n;
  });
}

/** Negative when a is the older version; a missing part counts as 0. */
export function compareVersions(a: string, b: string): number {
  const x = versionParts(a);
  const y = versionParts(b);
  for (let i = 0; i < Math.max(x.length, y.length); i++) {
    const d = (x[i] ?? 0) - (y[i] ?? 0);
    if (d !== 0) return d;
  }
  return 0;
}

/** The release log, newest first, with the English overlay applied when given. */
export function releaseEntries(releases: readonly Release[], overlay: Readonly<Record<string, ReleaseOverlay>> | null): Release[] {
  return releases
    .map((release) => {
      const english = overlay && Object.prototype.hasOwnProperty.call(overlay, release.version) ? overlay[release.version] : null;
      if (!english) return release;
      const notes = release.notes.map((note, i): ReleaseNote => {
        const over = english.notes[i];
        return over ? { kind: note.kind, text: over.text, how: over.how ?? note.how } : note;
      });
      return { ...release, title: english.title || release.title, notes };
    })
    .sort((a, b) => compareVersions(b.version, a.version));
}

export function featuredEntry(entries: readonly Release[], chosen: string | null, installed: string): Release | null {
  return entries.find((e) => e.version === chosen) ?? entries.find((e) => e.version === installed) ?? entries[0] ?? null;
}

export function noteGroups(release: Release): { kind: NoteKind; notes: ReleaseNote[] }[] {
  return KIND_ORDER.map((kind) => ({ kind, notes: release.notes.filter((n) => n.kind === kind) })).filter((g) => g.notes.length > 0);
}

export function coverOf(release: Release, failed: ReadonlySet<string>): string | null {
  return release.cover && !failed.has(release.cover) ? release.cover : null;
}

export function thumbnailOf(release: Release, failed: ReadonlySet<string>): string | null {
  const address = release.still ?? (release.cover && !release.cover.endsWith('.gif') ? release.cover : undefined);
  return address && !failed.has(address) ? address : null;
}
