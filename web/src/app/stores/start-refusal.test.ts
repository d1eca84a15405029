import type { BridgeError, RefusalFacts } from '../bridge/bridge-error';
import { errorText, TEXTS_EN, TEXTS_FR, translator } from '../i18n';
import { PreviewApi } from '../preview/preview-api';
import { startRefusal } from './start-refusal';
import { StopwatchStore } from './stopwatch-store';

const at = (h: number, m = 0, s = 0) => Math.floor(new Date(2026, 2, 26, h, m, s).getTime() / 1000);
const en = translator(TEXTS_EN);
const fr = translator(TEXTS_FR);
// French spacing before signs is checked for every text elsewhere; here the words are.
const plain = (text: string) => text.replace(/\u00a0/g, ' ');
const refused = (code: string, facts?: RefusalFacts): BridgeError => ({ code, message: code, ...(facts ? { facts } : {}) });

// Gamma 11:30–12:00, Delta 13:00–14:00, Epsilon 14:30–15:00, Alpha 15:30:20–16:16:06.
const met = (id: number, lot: string, start: number, end: number) => ({ id, lot, start, end, open: false });
const gamma = met(1, 'Gamma', at(11, 30), at(12));
const delta = met(2, 'Delta', at(13), at(14));
const epsilon = met(3, 'Epsilon', at(14, 30), at(15));
const alpha = met(4, 'Alpha', at(15, 30, 20), at(16, 16, 6));
const lastEnd = at(16, 16, 6);

describe('startRefusal', () => {
  it.each([
    ['a start inside Delta', { rule: 'inside', entry: delta, bound: lastEnd, at: at(13, 30) },
      'This start falls inside Delta, 13:00 → 14:00, and a lot started then would run over the entries after it: pick a start from 16:16:06, when the last one ends.',
      'Ce début tombe dans Delta, 13:00 → 14:00, et un lot lancé alors courrait sur les entrées suivantes\u00a0: choisis un début à partir de 16:16:06, quand la dernière finit.'],
    ['a start inside Gamma', { rule: 'inside', entry: gamma, bound: lastEnd, at: at(11, 45) },
      'This start falls inside Gamma, 11:30 → 12:00, and a lot started then would run over the entries after it: pick a start from 16:16:06, when the last one ends.',
      'Ce début tombe dans Gamma, 11:30 → 12:00, et un lot lancé alors courrait sur les entrées suivantes\u00a0: choisis un début à partir de 16:16:06, quand la dernière finit.'],
    ['a start inside no entry, before Epsilon', { rule: 'before', entry: epsilon, bound: lastEnd, at: at(14, 15) },
      'A lot started at 14:15 would run over Epsilon, 14:30 → 15:00: pick a start from 16:16:06, when the last entry ends.',
      'Un lot lancé à 14:15 courrait sur Epsilon, 14:30 → 15:00\u00a0: choisis un début à partir de 16:16:06, quand la dernière entrée finit.'],
    ['a start inside the last entry', { rule: 'inside', entry: alpha, bound: lastEnd, at: at(16) },
      'This start falls inside Alpha, 15:30:20 → 16:16:06: pick a start from 16:16:06.',
      'Ce début tombe dans Alpha, 15:30:20 → 16:16:06\u00a0: choisis un début à partir de 16:16:06.'],
    ['a switch typed before the running lot’s run began', { rule: 'before_run', bound: at(10, 0, 23) },
      'The running lot started at 10:00:23: the new one must start after that.',
      'Le lot en cours a démarré à 10:00:23\u00a0: le nouveau doit démarrer après.'],
  ])('words %s from the facts the refusal carries', (_name, facts, english, french) => {
    const code = facts.rule === 'before_run' ? 'empty_entry' : 'overlap';
    const error = startRefusal(refused(code, facts as RefusalFacts));
    expect(errorText(error, en)).toBe(english);
    expect(plain(errorText(error, fr))).toBe(plain(french));
  });

  it('keeps to what is sure when the facts are missing or half read', () => {
    const general = 'A lot started then would run into an entry already there: pick a later start.';
    expect(errorText(startRefusal(refused('overlap'), at(13, 30)), en)).toBe(general);
    // A switch with no start typed has no later start to pick: the code's own words stay.
    expect(startRefusal(refused('overlap'))).toEqual(refused('overlap'));
    expect(errorText(startRefusal(refused('overlap', { rule: 'inside', entry: { ...delta, start: 'x' } } as unknown as RefusalFacts), at(13, 30)), en)).toBe(general);
    expect(startRefusal(refused('empty_entry'))).toEqual(refused('empty_entry'));
    expect(startRefusal(refused('in_future', { at: at(12), now: at(11) }))).toEqual(refused('in_future', { at: at(12), now: at(11) }));
  });
});

describe('start and switch refused by the preview, through the store', () => {
  const NOW = new Date(2026, 2, 26, 16, 30, 0).getTime();
  const typed = (seconds: number) => {
    const d = new Date(seconds * 1000);
    return `${d.getHours()}:${String(d.getMinutes()).padStart(2, '0')}`;
  };

  async function storeOn(scenario: 'running' | 'day-empty') {
    const api = new PreviewApi(scenario, () => NOW, 0);
    const store = new StopwatchStore(api, () => NOW);
    await store.reload();
    return { api, store };
  }

  it('names the running lot’s start for a switch typed before it', async () => {
    const { store } = await storeOn('running');
    const status = store.snapshot()!.status;
    if (status.state !== 'running') throw new Error('running expected');
    store.openSwitch();
    store.setFormField('parentName', 'Autre chose');
    store.setFormField('time', typed(status.since - 60));
    await store.switchLot();
    expect(store.error()?.code).toBe('empty_entry');
    expect(errorText(store.error()!, en)).toMatch(/^The running lot started at \d\d:\d\d(:\d\d)?: the new one must start after that\.$/);
    store.dispose();
  });

  it.each([
    ['13:30', 'This start falls inside Delta, 13:00 → 14:00, and a lot started then would run over the entries after it: pick a start from 16:16:06, when the last one ends.'],
    ['11:45', 'This start falls inside Gamma, 11:30 → 12:00, and a lot started then would run over the entries after it: pick a start from 16:16:06, when the last one ends.'],
    ['14:15', 'A lot started at 14:15 would run over Epsilon, 14:30 → 15:00: pick a start from 16:16:06, when the last entry ends.'],
  ])('names the entry a start typed at %s meets, not the day’s last end', async (time, text) => {
    const { api, store } = await storeOn('day-empty');
    for (const [name, from, to] of [['Gamma', at(11, 30), at(12)], ['Delta', at(13), at(14)], ['Epsilon', at(14, 30), at(15)], ['Alpha', at(15, 30, 20), lastEnd]] as const) {
      await api.addEntry({ parent_monday_id: null, parent_label: null, subtask: null, name, from, to });
    }
    await store.reload();
    store.setFormField('parentName', 'Zeta');
    store.setFormField('time', time);
    await store.start();
    expect(store.error()?.code).toBe('overlap');
    expect(errorText(store.error()!, en)).toBe(text);
    store.dispose();
  });
});
