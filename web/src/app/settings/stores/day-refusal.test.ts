import type { BridgeError } from '../../bridge/bridge-error';
import type { Lot, TodayEntry } from '../../bridge/wire';
import { errorText, TEXTS_EN, TEXTS_FR, translator } from '../../i18n';
import { PreviewApi } from '../../preview/preview-api';
import { entryRefusal, pauseAddRefusal, pauseMoveRefusal, plannedCancelRefusal } from './day-refusal';
import { DayStore } from './day-store';

const at = (h: number, m = 0) => Math.floor(new Date(2026, 2, 26, h, m).getTime() / 1000);
const lot: Lot = { id: 1, parent_monday_id: '1', parent_label: null, subtask: null, subtask_monday_id: null, name: null, parent_color: null };
const entry = (id: number, start: number, end: number | null): TodayEntry => ({ id, lot, start, end, removed: false, note: null });
const en = translator(TEXTS_EN);
const fr = translator(TEXTS_FR);
const refused = (code: string): BridgeError => ({ code, message: code });

describe('day refusals in words that fit the form', () => {
  it('names the end of an entry that is still to come, in both languages', () => {
    const error = entryRefusal(refused('in_future'), at(4, 12));
    expect(errorText(error, en)).toBe('This end, 04:12, is still to come. Pick a time that has already passed.');
    expect(errorText(error, fr)).toBe('Cette fin, 04:12, est encore à venir. Choisis une heure déjà passée.');
    expect(entryRefusal(refused('overlap'), at(4, 12))).toEqual(refused('overlap'));
  });

  const before = entry(1, at(11, 30), at(12));
  const after = entry(2, at(13), at(14));
  it.each([
    ['a break moved to start before its entry', at(11), at(13), after, 'The entry before this break starts at 11:30: the break must start after that.'],
    ['a break moved to end past the next entry', at(12), at(14, 30), after, 'The entry after this break ends at 14:00: the break must end before that.'],
    ['a break moved past the running entry', at(12), at(16), entry(2, at(13), null), 'The entry after this break is still running: the break must end before now (15:00).'],
  ])('names the bound of %s', (_name, from, to, next, text) => {
    expect(errorText(pauseMoveRefusal(refused('empty_entry'), from, to, before, next, at(15)), en)).toBe(text);
  });

  it('tells a break that overlaps a planned one, and a planned break that can no longer be cancelled', () => {
    const planned = [{ id: 7, from: at(16), to: at(16, 30) }];
    expect(errorText(pauseAddRefusal(refused('invalid_pause'), at(16, 15), at(17), planned), en)).toBe(
      'This break overlaps the break already planned 16:00 → 16:30. Pick other times, or cancel that one first.',
    );
    // Refused for another reason (no tracked time to take off), the general text stays.
    expect(pauseAddRefusal(refused('invalid_pause'), at(9), at(10), planned)).toEqual(refused('invalid_pause'));
    expect(errorText(pauseAddRefusal(refused('in_future'), at(9), at(16), []), en)).toBe(
      'This break ends at 16:00, which is still to come. Pick an end that has already passed.',
    );
    expect(errorText(plannedCancelRefusal(refused('invalid_pause')), fr)).toBe(
      'Cette pause prévue a déjà eu lieu, ou a été annulée entre-temps\u00a0: il n’y a plus rien à annuler.',
    );
  });
});

describe('the day book refused by the preview, through the day store', () => {
  const NOW = new Date(2026, 2, 26, 15, 0, 0).getTime();
  const setup = () => {
    const api = new PreviewApi('idle', () => NOW, 0);
    return { api, day: new DayStore(api, () => false) };
  };
  const request = (from: number, to: number) => ({ parent_monday_id: '555', parent_label: null, subtask: null, name: null, from, to });

  it('names the end of an added entry whose end is still to come', async () => {
    const { day } = setup();
    expect(await day.add(request(at(14, 10), at(15, 12)))).toBe(false);
    expect(errorText(day.error()!, en)).toBe('This end, 15:12, is still to come. Pick a time that has already passed.');
    day.dispose();
  });

  it('names the entry a moved break would leave with no time', async () => {
    const { api, day } = setup();
    await api.addEntry(request(at(6), at(6, 30)));
    await api.addEntry(request(at(6, 45), at(7)));
    const entries = (await api.snapshot()).today.entries.filter((e) => e.lot.parent_monday_id === '555');
    const [first, second] = entries.sort((a, b) => a.start - b.start);
    const explain = (error: BridgeError) => pauseMoveRefusal(error, at(5, 50), at(6, 45), first, second, at(15));
    expect(await day.editPause(first.id, second.id, at(5, 50), at(6, 45), explain)).toBe(false);
    expect(day.error()?.code).toBe('empty_entry');
    expect(errorText(day.error()!, en)).toBe('The entry before this break starts at 06:00: the break must start after that.');
    day.dispose();
  });

  it('cancels a planned break under way, and refuses one that has ended', async () => {
    let clock = NOW;
    const api = new PreviewApi('idle', () => clock, 0);
    const day = new DayStore(api, () => false);
    await api.addPause(at(15, 10), at(15, 20));
    await api.addPause(at(15, 30), at(16));
    const [ended, underWay] = (await api.snapshot()).today.planned_pauses;
    clock = NOW + 40 * 60_000;
    expect(await day.cancelPlannedPause(underWay.id)).toBe(true);
    expect(await day.cancelPlannedPause(ended.id)).toBe(false);
    expect(errorText(day.error()!, en)).toBe('This planned break has already taken place, or was cancelled meanwhile: there is nothing left to cancel.');
    day.dispose();
  });
});
