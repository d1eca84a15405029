import type { ParentDetails, ProjectInfo, ProjectRequest, SubtaskDetails, SubtaskEditRequest } from '../../../bridge/wire';
import { formatHm, formatMinutes, isTaskId, NAME_LIMIT } from '../../../format';
import { fill, Translate } from '../../../i18n';

export type NameCheck = { ok: true; name: string } | { ok: false; reason: 'empty' | 'multiline' | 'too-long' };
export type TaskIdCheck = { ok: true; id: string } | { ok: false; reason: 'empty' | 'bad-id' };

// eslint-disable-next-line no-control-regex
const CONTROL = /[\u0000-\u001f\u007f-\u009f]/;

export function checkName(text: string): NameCheck {
  const name = text.trim();
  if (name === '') return { ok: false, reason: 'empty' };
  if (CONTROL.test(name)) return { ok: false, reason: 'multiline' };
  if ([...name].length > NAME_LIMIT) return { ok: false, reason: 'too-long' };
  return { ok: true, name };
}

/** The message key of a name field, or null when there is nothing to say. */
export function nameErrorKey(text: string, allowEmpty: boolean): string | null {
  const check = checkName(text);
  if (check.ok || (allowEmpty && check.reason === 'empty')) return null;
  return check.reason === 'empty' ? 'tasks.nameRequired' : 'error.invalid_name';
}

export function checkTaskId(text: string): TaskIdCheck {
  const id = text.trim();
  if (id === '') return { ok: false, reason: 'empty' };
  return isTaskId(id) ? { ok: true, id } : { ok: false, reason: 'bad-id' };
}

export function taskIdErrorKey(text: string, allowEmpty: boolean): string | null {
  const check = checkTaskId(text);
  if (check.ok || (allowEmpty && check.reason === 'empty')) return null;
  return check.reason === 'empty' ? 'tasks.idRequired' : 'error.invalid_monday_id';
}

// Projects

export interface ProjectDraft {
  name: string;
  folders: string;
  goal: string;
  color: number | null;
}

export const EMPTY_DRAFT: ProjectDraft = { name: '', folders: '', goal: '', color: null };

export function draftOf(project: ProjectInfo): ProjectDraft {
  return {
    name: project.name,
    folders: project.folders.join('\n'),
    goal: project.goal_minutes == null ? '' : String(project.goal_minutes),
    color: project.color,
  };
}

/** Folders typed on one field: split on commas and line breaks, each kept once. */
export function splitFolders(text: string): string[] {
  return [...new Set(text.split(/[,\r\n]/).map((f) => f.trim()).filter((f) => f !== ''))];
}

export function badFolder(folder: string): boolean {
  return !(folder.startsWith('/') || folder === '~' || folder.startsWith('~/'));
}

export function folderErrorKey(text: string): string | null {
  return splitFolders(text).some(badFolder) ? 'projects.error.folder' : null;
}

export function draftValid(draft: ProjectDraft): boolean {
  return checkName(draft.name).ok && folderErrorKey(draft.folders) == null;
}

export function projectRequest(draft: ProjectDraft): ProjectRequest {
  return {
    name: draft.name.trim(),
    color: draft.color,
    goal_minutes: draft.goal === '' ? null : Number(draft.goal),
    folders: splitFolders(draft.folders),
  };
}

/** The goal as the project card and the goal choice write it. */
export function goalText(goal: number | null, t: Translate): string {
  if (goal == null) return t('projects.goal.general');
  if (goal === 0) return t('settings.general.none');
  return formatMinutes(goal);
}

const GOAL_VALUES = ['', '0', '240', '360', '420', '480'];

/** The goal choices of the form; a goal outside the list is offered as well, at the end. */
export function goalChoices(current: string, t: Translate): { value: string; label: string }[] {
  const values = GOAL_VALUES.includes(current) ? GOAL_VALUES : [...GOAL_VALUES, current];
  return values.map((value) => ({ value, label: goalText(value === '' ? null : Number(value), t) }));
}

// Parent tasks and subtasks

function calendarDay(instantSeconds: number): number {
  const d = new Date(instantSeconds * 1000);
  return Date.UTC(d.getFullYear(), d.getMonth(), d.getDate()) / 86_400_000;
}

export function seenText(lastSeen: number | null, nowSeconds: number, t: Translate): string {
  if (lastSeen == null) return t('tasks.neverSeen');
  const days = Math.round(calendarDay(nowSeconds) - calendarDay(lastSeen));
  if (days <= 0) return t('tasks.seenToday');
  if (days === 1) return t('tasks.seenYesterday');
  return fill(t('tasks.seenDaysAgo'), { days });
}

export function parentMeta(parent: ParentDetails, nowSeconds: number, t: Translate): string {
  if (parent.pinned) {
    const parts = [parent.monday_id];
    if (parent.subtasks.length) parts.push(parent.subtasks.join(', '));
    parts.push(fill(t('tasks.week'), { time: formatHm(parent.week_total) }));
    return parts.join(' · ');
  }
  const parts = [parent.monday_id, seenText(parent.last_seen, nowSeconds, t)];
  if (!parent.label) parts.push(t('tasks.addLabelHint'));
  return parts.join(' · ');
}

export function subtaskMeta(subtask: SubtaskDetails, t: Translate): string {
  const week = fill(t('tasks.week'), { time: formatHm(subtask.week_total) });
  if (subtask.parent_monday_id == null) return [t('tasks.baseKind'), week].join(' · ');
  const owner = [subtask.parent_label, subtask.parent_monday_id].filter((p) => p).join(' ');
  const item = subtask.monday_item_id ? fill(t('tasks.itemId'), { id: subtask.monday_item_id }) : t('tasks.noItemId');
  return [owner, item, week].filter((p) => p).join(' · ');
}

export interface SubtaskForm {
  id: number;
  own: boolean;
  name: string;
  item: string;
  startName: string;
  startItem: string;
}

/** What a subtask form sends: only the changed members; null when nothing changed. */
export function subtaskChanges(form: SubtaskForm): SubtaskEditRequest | null {
  const name = form.name.trim();
  const item = form.item.trim();
  const request: SubtaskEditRequest = {
    name: name !== form.startName ? name : null,
    monday_item_id: form.own && item !== form.startItem ? item : null,
  };
  return request.name == null && request.monday_item_id == null ? null : request;
}
