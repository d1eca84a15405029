import type { BridgeError } from '../bridge/bridge-error';
import type { Lot, LotStatus, Snapshot, TodayEntry } from '../bridge/wire';
import { errorText, TEXTS_EN, TEXTS_FR, translator } from '../i18n';
import { PreviewApi } from '../preview/preview-api';
import { startRefusal } from './start-refusal';
import { StopwatchStore } from './stopwatch-store';

const at = (h: number, m = 0, s = 0) => Math.floor(new Date(2026, 2, 26, h, m, s).getTime() / 1000);
const lot = (id: number): Lot => ({ id, parent_monday_id: String(id), parent_label: null, subtask: null, subtask_monday_id: null, name: null, parent_color: null });
const entry = (id: number, lotId: number, start: number, end: number | null): TodayEntry => ({ id, lot: lot(lotId), start, end, removed: false, note: null });

function snapshotOf(status: LotStatus, entries: TodayEntry[]): Snapshot {
  return {
    status,
    today: { date: '2026-03-26', status: 'open', entries, start: null, end: null, pauses: 0, pause_spans: [], planned_pauses: [], total: 0 },
    recent: [], choices: { main: '', base: [], own: [] }, pinned: [], server_time: at(11), home: '/home/demo',
  };
}

const en = translator(TEXTS_EN);
const fr = translator(TEXTS_FR);
const refused = (code: string): BridgeError => ({ code, message: code });

describe('startRefusal', () => {
  const runningSince = (since: number): LotStatus => ({
    state: 'running', lot: lot(2), since, duration: 0, today_total: 0, launched_by: 'manual', workdir: null, until: null,
  });
  const day = [entry(1, 1, at(8), at(9, 30, 15)), entry(2, 2, at(10, 0, 23), null)];

  it.each([
    ['a switch typed before the running lot started', 'empty_entry', at(10), runningSince(at(10, 0, 23)), day,
      'The running lot started at 10:00:23: the new one must start after that.'],
    ['a switch typed before a lot whose run began in an earlier piece', 'empty_entry', at(5), runningSince(at(9)),
      [entry(5, 2, at(6), at(9)), entry(6, 2, at(9), null)], 'The running lot started at 06:00: the new one must start after that.'],
    ['a start typed inside an earlier entry', 'overlap', at(9), { state: 'idle' } as LotStatus, [entry(1, 1, at(8), at(9, 30, 15)), entry(3, 1, at(9, 40), at(10))],
      'This start falls inside an earlier entry, which ends at 10:00: pick a later start.'],
    ['a start the day as read does not explain', 'overlap', at(9), { state: 'idle' } as LotStatus, [],
      'This start falls inside an earlier entry: pick a later start.'],
  ])('names what the form asked: %s', (_name, code, typed, status, entries, text) => {
    expect(errorText(startRefusal(refused(code), typed, snapshotOf(status, entries)), en)).toBe(text);
  });

  it('leaves alone a refusal of no typed start, and the codes whose text is already true', () => {
    const snap = snapshotOf(runningSince(at(10, 0, 23)), day);
    expect(startRefusal(refused('empty_entry'), null, snap)).toEqual(refused('empty_entry'));
    expect(startRefusal(refused('in_future'), at(12), snap)).toEqual(refused('in_future'));
    expect(startRefusal(refused('empty_entry'), at(11), snap)).toEqual(refused('empty_entry'));
  });

  it('speaks French as well', () => {
    const error = startRefusal(refused('empty_entry'), at(10), snapshotOf(runningSince(at(10, 0, 23)), day));
    expect(errorText(error, fr)).toBe('Le lot en cours a démarré à 10:00:23\u00a0: le nouveau doit démarrer après.');
  });
});

describe('start and switch refused by the preview, through the store', () => {
  const NOW = new Date(2026, 2, 26, 15, 0, 0).getTime();

  async function storeOn(scenario: 'running' | 'paused') {
    const api = new PreviewApi(scenario, () => NOW, 0);
    const store = new StopwatchStore(api, () => NOW);
    await store.reload();
    return { api, store };
  }

  it('names the running lot’s start for a switch typed before it', async () => {
    const { store } = await storeOn('running');
    const status = store.snapshot()!.status;
    if (status.state !== 'running') throw new Error('running expected');
    const typed = new Date((status.since - 60) * 1000);
    store.openSwitch();
    store.setFormField('parentName', 'Autre chose');
    store.setFormField('time', `${typed.getHours()}:${String(typed.getMinutes()).padStart(2, '0')}`);
    await store.switchLot();
    expect(store.error()?.code).toBe('empty_entry');
    expect(errorText(store.error()!, en)).toMatch(/^The running lot started at \d\d:\d\d(:\d\d)?: the new one must start after that\.$/);
    store.dispose();
  });

  it('names the last entry’s end for a start typed inside it', async () => {
    const { store } = await storeOn('paused');
    const entries = store.snapshot()!.today.entries.filter((e) => e.end != null);
    const last = Math.max(...entries.map((e) => e.end!));
    const typed = new Date((last - 600) * 1000);
    store.setFormField('parentName', 'Autre chose');
    store.setFormField('time', `${typed.getHours()}:${String(typed.getMinutes()).padStart(2, '0')}`);
    await store.switchLot();
    expect(store.error()?.code).toBe('overlap');
    expect(errorText(store.error()!, en)).toContain('which ends at');
    store.dispose();
  });
});
