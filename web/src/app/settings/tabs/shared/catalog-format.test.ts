import type { ParentDetails } from '../../../bridge/wire';
import { TEXTS_EN, translator } from '../../../i18n';
import {
  checkName, draftValid, folderErrorKey, goalChoices, nameErrorKey, parentMeta, projectRequest, seenText, splitFolders,
  subtaskChanges, taskIdErrorKey,
} from './catalog-format';

const t = translator(TEXTS_EN);

describe('name and task ID checks', () => {
  it.each([
    ['  Billing ', true, null],
    ['', false, 'tasks.nameRequired'],
    ['', true, null],
    ['two\nlines', true, 'error.invalid_name'],
    ['tab\there', false, 'error.invalid_name'],
    ['é'.repeat(120), false, null],
    ['é'.repeat(121), false, 'error.invalid_name'],
  ])('name %j (empty allowed: %s) gives %j', (text, allowEmpty, key) => expect(nameErrorKey(text, allowEmpty)).toBe(key));

  it('trims the name it accepts and counts code points, not UTF-16 units', () => {
    expect(checkName('  Billing ')).toEqual({ ok: true, name: 'Billing' });
    expect(checkName('😀'.repeat(120)).ok).toBe(true);
  });

  it.each([
    [' T-12 ', false, null],
    ['', false, 'tasks.idRequired'],
    ['', true, null],
    ['has space', true, 'error.invalid_monday_id'],
  ])('task ID %j (empty allowed: %s) gives %j', (text, allowEmpty, key) => expect(taskIdErrorKey(text, allowEmpty)).toBe(key));
});

describe('project form', () => {
  it('sends each folder once, split on commas and new lines', () => {
    expect(splitFolders('~/code/app, /srv/site\n~/code/app\n\n , ')).toEqual(['~/code/app', '/srv/site']);
  });

  it.each([
    ['', null],
    ['~, ~/a, /b', null],
    ['code/app', 'projects.error.folder'],
    ['~user/app', 'projects.error.folder'],
  ])('folders %j give %j', (text, key) => expect(folderErrorKey(text)).toBe(key));

  it('needs a name and sound folders, and builds the request', () => {
    expect(draftValid({ name: ' ', folders: '', goal: '', color: null })).toBe(false);
    expect(draftValid({ name: 'Site', folders: 'rel', goal: '', color: null })).toBe(false);
    expect(projectRequest({ name: ' Site ', folders: '/a,/a', goal: '420', color: 3 })).toEqual({ name: 'Site', color: 3, goal_minutes: 420, folders: ['/a'] });
    expect(projectRequest({ name: 'Site', folders: '', goal: '', color: null }).goal_minutes).toBeNull();
  });

  it('offers a stored goal outside the list as a seventh choice', () => {
    expect(goalChoices('450', t).map((c) => c.label)).toEqual(['General setting', 'None', '4\u00a0h', '6\u00a0h', '7\u00a0h', '8\u00a0h', '7\u00a0h\u00a030']);
    expect(goalChoices('480', t)).toHaveLength(6);
  });
});

describe('parents and subtasks', () => {
  const at = (text: string) => new Date(text).getTime() / 1000;

  it('counts calendar days between the last start and now', () => {
    expect(seenText(at('2026-11-10T23:59:00'), at('2026-11-11T00:01:00'), t)).toBe('seen yesterday');
    expect(seenText(at('2026-11-11T00:00:00'), at('2026-11-11T23:00:00'), t)).toBe('seen today');
    expect(seenText(at('2026-11-01T12:00:00'), at('2026-11-11T09:00:00'), t)).toBe('seen 10 days ago');
    expect(seenText(null, 0, t)).toBe('never started');
  });

  it('describes pinned and other parents differently', () => {
    const parent: ParentDetails = { monday_id: 'T-1', label: null, color: null, pinned: false, last_seen: null, subtasks: ['Front'], week_total: 5400 };
    expect(parentMeta(parent, 0, t)).toBe('T-1 · never started · add a label');
    expect(parentMeta({ ...parent, pinned: true }, 0, t)).toBe('T-1 · Front · 1\u00a0h\u00a030 this week');
  });

  it('sends only what changed in a subtask form, and the empty text to clear an ID', () => {
    const form = { id: 4, own: true, name: 'Front', item: '88', startName: 'Front', startItem: '88' };
    expect(subtaskChanges(form)).toBeNull();
    expect(subtaskChanges({ ...form, item: ' ' })).toEqual({ name: null, monday_item_id: '' });
    expect(subtaskChanges({ ...form, own: false, name: 'Back ', item: '' })).toEqual({ name: 'Back', monday_item_id: null });
  });
});
