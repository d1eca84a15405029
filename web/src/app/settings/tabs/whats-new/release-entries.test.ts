import changelog from '../../../../../public/assets/changelog.en.json';
import { compareVersions, featuredEntry, noteGroups, releaseEntries, thumbnailOf } from './release-entries';
import { Release, RELEASES } from './releases';
import { RELEASES_EN } from './releases.en';

const log: Release[] = [
  { version: '0.2.0', date: '2026-10-24', title: 'Deux', notes: [{ kind: 'new', text: 'a', how: 'comment a' }, { kind: 'fixed', text: 'b' }] },
  { version: '1.0', date: '2026-11-01', title: '', notes: [{ kind: 'better', text: 'c' }], cover: 'c.gif' },
  { version: '0.10.0', date: '2026-10-30', title: 'Dix', notes: [{ kind: 'new', text: 'd' }], cover: 'd.png' },
];

describe('release log', () => {
  it('orders versions part by part, a missing or unreadable part counting as 0', () => {
    expect(releaseEntries(log, null).map((r) => r.version)).toEqual(['1.0', '0.10.0', '0.2.0']);
    expect(compareVersions('1.0', '1.0.0')).toBe(0);
    expect(compareVersions('1.x.1', '1.0.0')).toBeGreaterThan(0);
  });

  it('applies the English overlay, keeping the French how-to it lacks', () => {
    const [, , two] = releaseEntries(log, { '0.2.0': { title: 'Two', notes: [{ text: 'A' }] } });
    expect(two.title).toBe('Two');
    expect(two.notes).toEqual([{ kind: 'new', text: 'A', how: 'comment a' }, { kind: 'fixed', text: 'b' }]);
  });

  it('features the picked version, else the installed one, else the newest, and groups its notes by kind', () => {
    const entries = releaseEntries(log, null);
    expect(featuredEntry(entries, null, '0.2.0')?.version).toBe('0.2.0');
    expect(featuredEntry(entries, '0.10.0', '0.2.0')?.version).toBe('0.10.0');
    expect(featuredEntry(entries, null, '…')?.version).toBe('1.0');
    expect(featuredEntry([], null, '1.0')).toBeNull();
    expect(noteGroups(log[0]).map((g) => g.kind)).toEqual(['new', 'fixed']);
  });

  it('takes a still cover as thumbnail but not an animated one, and forgets failed images', () => {
    expect(thumbnailOf(log[1], new Set())).toBeNull();
    expect(thumbnailOf(log[2], new Set())).toBe('d.png');
    expect(thumbnailOf(log[2], new Set(['d.png']))).toBeNull();
  });

  it('ships English notes for every release, note for note, and the same data as the JSON asset', () => {
    for (const release of RELEASES) expect(RELEASES_EN[release.version]?.notes.length, release.version).toBe(release.notes.length);
    expect(changelog).toEqual(JSON.parse(JSON.stringify(RELEASES_EN)));
  });
});
