import { badName, badTaskId, parseTimeOfDay, timeOnDay } from '../format';
import type { Lot, StartRequest } from '../bridge/wire';

/** The start and switch form as typed; every field is text, empty at first. */
export interface StartForm {
  parentId: string;
  parentName: string;
  subtask: string;
  subtaskId: string;
  time: string;
  until: string;
}

export type StartFormField = keyof StartForm;

export const EMPTY_START_FORM: StartForm = Object.freeze({
  parentId: '',
  parentName: '',
  subtask: '',
  subtaskId: '',
  time: '',
  until: '',
});

export type StartFormCheck = 'ok' | 'need-parent-or-name' | 'bad-time' | 'bad-until' | 'until-past';

/** Field of the form under which a refusal is shown. */
export type ErrorField = 'parent-id' | 'parent-name' | 'subtask-id' | 'subtask-name' | 'time' | 'until';

/** Why the form cannot be sent yet, or "ok". */
export function checkStartForm(form: StartForm, nowSeconds: number): StartFormCheck {
  if (form.parentId.trim() === '' && form.parentName.trim() === '') return 'need-parent-or-name';
  if (form.time.trim() !== '' && parseTimeOfDay(form.time) == null) return 'bad-time';
  if (form.until.trim() !== '') {
    const until = timeOnDay(form.until, nowSeconds * 1000);
    if (until == null) return 'bad-until';
    if (until <= nowSeconds) return 'until-past';
  }
  return 'ok';
}

function textOrNull(value: string): string | null {
  const trimmed = value.trim();
  return trimmed === '' ? null : trimmed;
}

/**
 * The request for a start or a switch. Clock times are read on the local day of the page's
 * own clock: the page and the native side read the same system clock.
 */
export function startRequestFromForm(form: StartForm, pageClockMs: number): StartRequest {
  const parentId = textOrNull(form.parentId);
  const parentName = textOrNull(form.parentName);
  return {
    parent_monday_id: parentId,
    parent_label: parentId != null ? parentName : null,
    name: parentId == null ? parentName : null,
    subtask: textOrNull(form.subtask),
    subtask_monday_id: textOrNull(form.subtaskId),
    at: form.time.trim() === '' ? null : (timeOnDay(form.time, pageClockMs) ?? null),
    until: form.until.trim() === '' ? null : (timeOnDay(form.until, pageClockMs) ?? null),
  };
}

/** The request that relaunches a recent lot as it was. */
export function startRequestFromLot(lot: Lot): StartRequest {
  const hasId = lot.parent_monday_id != null && lot.parent_monday_id !== '';
  return {
    parent_monday_id: lot.parent_monday_id,
    parent_label: hasId ? lot.parent_label : null,
    name: hasId ? null : lot.name,
    subtask: lot.subtask,
    subtask_monday_id: lot.subtask_monday_id,
    at: null,
    until: null,
  };
}

/** Whether the running lot is the one the request asked for. */
export function matchesRequest(lot: Lot, request: StartRequest): boolean {
  const sameParent =
    request.parent_monday_id != null
      ? lot.parent_monday_id === request.parent_monday_id
      : (lot.parent_monday_id == null || lot.parent_monday_id === '') && lot.name === request.name;
  if (!sameParent) return false;
  if (request.subtask != null && lot.subtask !== request.subtask) return false;
  if (request.subtask_monday_id != null && lot.subtask_monday_id !== request.subtask_monday_id) return false;
  return true;
}

/** The form field a refusal belongs to, or null when it belongs in the banner. */
export function errorField(code: string, form: StartForm): ErrorField | null {
  switch (code) {
    case 'invalid_monday_id': {
      const parent = badTaskId(form.parentId);
      const subtask = badTaskId(form.subtaskId);
      if (parent && !subtask) return 'parent-id';
      if (subtask && !parent) return 'subtask-id';
      return null;
    }
    case 'invalid_name': {
      const parent = badName(form.parentName);
      const subtask = badName(form.subtask);
      if (parent && !subtask) return 'parent-name';
      if (subtask && !parent) return 'subtask-name';
      return null;
    }
    case 'same_lot':
    case 'parent_not_found':
      return form.parentId.trim() !== '' ? 'parent-id' : 'parent-name';
    case 'empty_entry':
    case 'overlap':
      // From a start or a switch, these refuse the typed start; with no start typed, the banner.
      return form.time.trim() !== '' ? 'time' : null;
    case 'in_future':
    case 'too_old':
    case 'clock_behind':
    case 'invalid_time':
      return 'time';
    case 'invalid_timer':
      return 'until';
    default:
      return null;
  }
}

const FIELD_VALUES: Readonly<Record<ErrorField, StartFormField>> = {
  'parent-id': 'parentId',
  'parent-name': 'parentName',
  'subtask-id': 'subtaskId',
  'subtask-name': 'subtask',
  time: 'time',
  until: 'until',
};

/**
 * The fields whose values a refusal judged: the one it shows under, the whole lot for same_lot
 * (another subtask is another lot), and every field for one told in the banner.
 */
export function judgedFields(code: string, form: StartForm): StartFormField[] {
  if (code === 'same_lot') return ['parentId', 'parentName', 'subtask', 'subtaskId'];
  const field = errorField(code, form);
  return field ? [FIELD_VALUES[field]] : (Object.keys(form) as StartFormField[]);
}
