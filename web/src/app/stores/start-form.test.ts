import type { Lot, LotStatus } from '../bridge/wire';
import { countdownOf, countdownText } from './countdown';
import { checkStartForm, EMPTY_START_FORM, errorField, matchesRequest, StartForm, startRequestFromForm, startRequestFromLot } from './start-form';

const form = (over: Partial<StartForm>): StartForm => ({ ...EMPTY_START_FORM, ...over });
const at = (h: number, m: number) => Math.floor(new Date(2026, 2, 28, h, m, 0).getTime() / 1000);
const lot = (over: Partial<Lot> = {}): Lot => ({
  id: 7, parent_monday_id: '111', parent_label: 'Tunnel', subtask: 'Front', subtask_monday_id: null, name: null, parent_color: null, ...over,
});

describe('checkStartForm', () => {
  const now = at(14, 0);
  it.each([
    [form({ subtask: 'Front' }), 'need-parent-or-name'],
    [form({ parentId: '  ', parentName: ' ' }), 'need-parent-or-name'],
    [form({ parentName: 'Réunion', time: '930' }), 'bad-time'],
    [form({ parentName: 'Réunion', until: '25h' }), 'bad-until'],
    [form({ parentName: 'Réunion', until: '13:59' }), 'until-past'],
    [form({ parentName: 'Réunion', until: '14:00' }), 'until-past'],
    [form({ parentName: 'Réunion', until: '0h30' }), 'until-past'],
    [form({ parentId: '111', time: '9h', until: '17:30' }), 'ok'],
  ])('%o gives %s', (value, reason) => {
    expect(checkStartForm(value, now)).toBe(reason);
  });
});

describe('start requests', () => {
  const clock = new Date(2026, 2, 28, 14, 0, 30).getTime();
  it('names a parent by its ID and label, or a free lot by its name', () => {
    expect(startRequestFromForm(form({ parentId: ' 111 ', parentName: ' Tunnel ', time: '9h30', until: '17h' }), clock)).toEqual({
      parent_monday_id: '111', parent_label: 'Tunnel', name: null, subtask: null, subtask_monday_id: null, at: at(9, 30), until: at(17, 0),
    });
    expect(startRequestFromForm(form({ parentName: 'Réunion', subtask: 'Front', subtaskId: '9' }), clock)).toEqual({
      parent_monday_id: null, parent_label: null, name: 'Réunion', subtask: 'Front', subtask_monday_id: '9', at: null, until: null,
    });
  });

  it('relaunches a recent lot as it was, without times', () => {
    expect(startRequestFromLot(lot({ name: 'ignored' }))).toEqual({
      parent_monday_id: '111', parent_label: 'Tunnel', name: null, subtask: 'Front', subtask_monday_id: null, at: null, until: null,
    });
    expect(startRequestFromLot(lot({ parent_monday_id: null, parent_label: 'x', name: 'Réunion' })).name).toBe('Réunion');
  });

  it.each([
    ['same ID, any subtask asked', lot(), { parent_monday_id: '111', subtask: null }, true],
    ['same ID, other subtask', lot(), { parent_monday_id: '111', subtask: 'Back' }, false],
    ['other ID', lot(), { parent_monday_id: '222', subtask: null }, false],
    ['same name without ID', lot({ parent_monday_id: null, name: 'Réunion' }), { parent_monday_id: null, name: 'Réunion' }, true],
    ['a name asked, a lot with an ID runs', lot({ name: 'Réunion' }), { parent_monday_id: null, name: 'Réunion' }, false],
    ['other subtask ID', lot({ subtask_monday_id: '5' }), { parent_monday_id: '111', subtask_monday_id: '6' }, false],
  ])('matchesRequest: %s', (_name, running, asked, expected) => {
    const request = { ...startRequestFromLot(lot()), name: null, subtask: null, subtask_monday_id: null, ...asked };
    expect(matchesRequest(running, request)).toBe(expected);
  });
});

describe('errorField', () => {
  it.each([
    ['invalid_monday_id', form({ parentId: 'a b' }), 'parent-id'],
    ['invalid_monday_id', form({ subtaskId: 'a b' }), 'subtask-id'],
    ['invalid_monday_id', form({ parentId: 'a b', subtaskId: 'c d' }), null],
    ['invalid_name', form({ parentName: 'a\tb' }), 'parent-name'],
    ['invalid_name', form({ subtask: 'x'.repeat(121) }), 'subtask-name'],
    ['same_lot', form({ parentId: '111' }), 'parent-id'],
    ['parent_not_found', form({ parentName: 'Réunion' }), 'parent-name'],
    ['too_old', form({}), 'time'],
    ['invalid_timer', form({}), 'until'],
    ['empty_entry', form({ time: '10:00' }), 'time'],
    ['overlap', form({ time: '10:00' }), 'time'],
    ['overlap', form({}), null],
    ['db_unavailable', form({}), null],
  ])('%s with %o goes under %s', (code, value, field) => {
    expect(errorField(code, value)).toBe(field);
  });
});

describe('countdownOf', () => {
  const running = (since: number, until: number | null): LotStatus => ({
    state: 'running', lot: lot(), since, duration: 0, today_total: 0, launched_by: null, workdir: null, until,
  });

  it('rings once the end has passed and counts the time over', () => {
    const countdown = countdownOf(running(1000, 4600), 4630)!;
    expect(countdown).toMatchObject({ remaining: 0, progress: 1, ringing: true, over: 30, paused: false });
    expect(countdownText(countdown)).toBe('+00:30');
  });

  it('counts down before the end', () => {
    const countdown = countdownOf(running(1000, 4600), 2800)!;
    expect(countdown).toMatchObject({ remaining: 1800, progress: 0.5, ringing: false, over: 0 });
    expect(countdownText(countdown)).toBe('00:30:00');
  });

  it('freezes while paused, and is absent without an end', () => {
    const frozen: LotStatus = { state: 'paused', lot: lot(), since: 5000, duration: 600, launched_by: null, workdir: null, remaining: 1800 };
    expect(countdownOf(frozen, 99_999)).toMatchObject({ start: 4400, until: null, remaining: 1800, progress: 0.25, paused: true, ringing: false });
    expect(countdownOf({ ...frozen, remaining: null }, 0)).toBeNull();
    expect(countdownOf(running(1000, null), 2000)).toBeNull();
    expect(countdownOf({ state: 'idle' }, 0)).toBeNull();
  });
});
