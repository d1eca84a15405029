import type { BridgeError, RefusalFacts } from '../bridge/bridge-error';
import { errorText, TEXTS_EN, TEXTS_FR, translator } from '../i18n';
import { PreviewApi } from '../preview/preview-api';
import { checkStartForm } from './start-form';
import { minuteFrom, resumeRefusal, startRefusal } from './start-refusal';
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
  // Checked at 16:30: the start offered is the last end rounded up to a minute the Start field reads.
  const now = at(16, 30);
  it.each([
    ['a start inside Delta', { rule: 'inside', entry: delta, bound: lastEnd, at: at(13, 30), now },
      'This start falls inside Delta, 13:00 → 14:00, and a lot started then would run over the entries after it, the last of which ends at 16:16:06: pick a start from 16:17.',
      'Ce début tombe dans Delta, 13:00 → 14:00, et un lot lancé alors courrait sur les entrées suivantes, dont la dernière finit à 16:16:06 : choisis un début à partir de 16:17.'],
    ['a start inside no entry, before Epsilon', { rule: 'before', entry: epsilon, bound: lastEnd, at: at(14, 15), now },
      'A lot started at 14:15 would run over Epsilon, 14:30 → 15:00; the last entry ends at 16:16:06: pick a start from 16:17.',
      'Un lot lancé à 14:15 courrait sur Epsilon, 14:30 → 15:00 ; la dernière entrée finit à 16:16:06 : choisis un début à partir de 16:17.'],
    ['a start inside the last entry', { rule: 'inside', entry: alpha, bound: lastEnd, at: at(16), now },
      'This start falls inside Alpha, 15:30:20 → 16:16:06: pick a start from 16:17.',
      'Ce début tombe dans Alpha, 15:30:20 → 16:16:06 : choisis un début à partir de 16:17.'],
    ['a start inside an entry that ends on a whole minute', { rule: 'inside', entry: gamma, bound: at(12), at: at(11, 45), now },
      'This start falls inside Gamma, 11:30 → 12:00: pick a start from 12:00.',
      'Ce début tombe dans Gamma, 11:30 → 12:00 : choisis un début à partir de 12:00.'],
    ['a switch typed before the running lot’s run began', { rule: 'before_run', bound: at(10, 0, 23) },
      'The running lot started at 10:00:23: the new one must start after that, from 10:01.',
      'Le lot en cours a démarré à 10:00:23 : le nouveau doit démarrer après, à partir de 10:01.'],
    ['a switch typed at the minute the running lot began', { rule: 'before_run', bound: at(10) },
      'The running lot started at 10:00: the new one must start after that, from 10:01.',
      'Le lot en cours a démarré à 10:00 : le nouveau doit démarrer après, à partir de 10:01.'],
    // The last end is less than a minute ago: its next minute is still to come, but now is free.
    ['a start whose free minute is still to come', { rule: 'inside', entry: alpha, bound: lastEnd, at: at(16), now: at(16, 16, 40) },
      'A lot started at 16:00 would run into Alpha, 15:30:20 → 16:16:06. The last entry ended at 16:16:06, less than a minute ago: empty the Start field to start now.',
      'Un lot lancé à 16:00 empiéterait sur Alpha, 15:30:20 → 16:16:06. La dernière entrée a fini à 16:16:06, il y a moins d’une minute : vide le champ Début pour démarrer maintenant.'],
    // The system clock went back behind a recorded end: no start can be typed that is free yet.
    ['a start while the clock is behind the last end', { rule: 'inside', entry: alpha, bound: lastEnd, at: at(16), now: at(16, 5) },
      'A lot started at 16:00 would run into Alpha, 15:30:20 → 16:16:06, which ends at 16:16:06, after the system clock’s time (16:05): the clock has gone back. Once it has passed 16:16:06, empty the Start field and try again; or set the system clock right.',
      'Un lot lancé à 16:00 empiéterait sur Alpha, 15:30:20 → 16:16:06, qui finit à 16:16:06, après l’heure de l’horloge du système (16:05) : l’horloge a reculé. Une fois 16:16:06 passé, vide le champ Début et réessaie ; ou remets l’horloge du système à l’heure.'],
  ])('words %s from the facts the refusal carries', (_name, facts, english, french) => {
    const code = facts.rule === 'before_run' ? 'empty_entry' : 'overlap';
    const error = startRefusal(refused(code, facts as RefusalFacts), (facts as RefusalFacts).at ?? null, now);
    expect(errorText(error, en)).toBe(english);
    expect(plain(errorText(error, fr))).toBe(plain(french));
  });

  it('tells a start or a resume at now refused while the clock is behind an entry', () => {
    const facts = { rule: 'inside', entry: alpha, bound: lastEnd, at: at(16, 5), now: at(16, 5) };
    expect(errorText(startRefusal(refused('overlap', facts)), en)).toMatch(/^A lot started at 16:05 would run into Alpha, .*: the clock has gone back\./);
    const resumed = resumeRefusal(refused('overlap', facts));
    expect(errorText(resumed, en)).toBe(
      'Resuming now, at 16:05, would run into Alpha, 15:30:20 → 16:16:06: the system clock has gone back behind that entry’s end (16:16:06). Try again once the clock has passed 16:16:06, or set the system clock right.',
    );
    expect(plain(errorText(resumed, fr))).toBe(
      'Reprendre maintenant, à 16:05, empiéterait sur Alpha, 15:30:20 → 16:16:06 : l’horloge du système a reculé avant la fin de cette entrée (16:16:06). Réessaie une fois 16:16:06 passé, ou remets l’horloge du système à l’heure.',
    );
    expect(resumeRefusal(refused('overlap'))).toEqual(refused('overlap'));
    expect(resumeRefusal(refused('nothing_to_resume'))).toEqual(refused('nothing_to_resume'));
  });

  it('rounds a bound up to the next whole minute, and keeps one already on a minute', () => {
    expect(minuteFrom(at(16, 16, 6))).toBe(at(16, 17));
    expect(minuteFrom(at(16, 16, 59))).toBe(at(16, 17));
    expect(minuteFrom(at(16, 16))).toBe(at(16, 16));
    expect(minuteFrom(at(23, 59, 30))).toBe(Math.floor(new Date(2026, 2, 27, 0, 0).getTime() / 1000));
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

describe('start and switch refused by the preview, through the store, and the way out followed', () => {
  const day = (h: number, m = 0, s = 0) => new Date(2026, 2, 26, h, m, s).getTime();
  const named = (name: string, from: number, to: number) => ({ parent_monday_id: null, parent_label: null, subtask: null, name, from, to });
  // The time a refusal offers, as the user reads it in the text.
  const offered = (text: string) => /from (\d\d:\d\d)\.$/.exec(text)?.[1] ?? /à partir de (\d\d:\d\d)\.$/.exec(text)?.[1] ?? null;

  async function storeOn(scenario: 'running' | 'day-empty', nowMs: number) {
    const api = new PreviewApi(scenario, () => nowMs, 0);
    const store = new StopwatchStore(api, () => nowMs);
    await store.reload();
    return { api, store };
  }

  async function dayOfFour(nowMs: number) {
    const { api, store } = await storeOn('day-empty', nowMs);
    for (const [name, from, to] of [['Gamma', at(11, 30), at(12)], ['Delta', at(13), at(14)], ['Epsilon', at(14, 30), at(15)], ['Alpha', at(15, 30, 20), lastEnd]] as const) {
      await api.addEntry(named(name, from, to));
    }
    await store.reload();
    return { api, store };
  }

  it.each([
    ['13:30', 'en'], ['11:45', 'en'], ['14:15', 'en'], ['16:00', 'fr'], ['13:30', 'fr'],
  ])('offers a start typed at %s one the Start field reads and the core takes (%s)', async (time, lang) => {
    const { store } = await dayOfFour(day(16, 30));
    store.setFormField('parentName', 'Zeta');
    store.setFormField('time', time);
    await store.start();
    expect(store.error()?.code).toBe('overlap');
    const text = plain(errorText(store.error()!, lang === 'en' ? en : fr));
    const offer = offered(text);
    expect(offer).toBe('16:17');
    expect(checkStartForm({ ...store.form(), time: offer! }, store.nowSeconds())).toBe('ok');
    store.setFormField('time', offer!);
    await store.start();
    expect(store.error()).toBeNull();
    const status = store.snapshot()!.status;
    expect(status.state === 'running' && status.since).toBe(at(16, 17));
    store.dispose();
  });

  it('offers a switch a whole minute after the running lot’s start, which the switch takes', async () => {
    const { api, store } = await storeOn('day-empty', day(16, 30));
    await api.start({ parent_monday_id: null, parent_label: null, name: 'Beta', subtask: null, subtask_monday_id: null, at: at(16, 20, 30), until: null });
    await store.reload();
    store.openSwitch();
    store.setFormField('parentName', 'Autre chose');
    store.setFormField('time', '16:00');
    await store.switchLot();
    expect(store.error()?.code).toBe('empty_entry');
    const text = errorText(store.error()!, en);
    expect(text).toBe('The running lot started at 16:20:30: the new one must start after that, from 16:21.');
    store.setFormField('time', offered(text)!);
    await store.switchLot();
    expect(store.error()).toBeNull();
    const status = store.snapshot()!.status;
    expect(status.state === 'running' && [status.lot.name, status.since]).toEqual(['Autre chose', at(16, 21)]);
    store.dispose();
  });

  it('says to start now when the free minute is still to come, and starting now works', async () => {
    const { store } = await dayOfFour(day(16, 16, 40));
    store.setFormField('parentName', 'Zeta');
    store.setFormField('time', '16:00');
    await store.start();
    expect(errorText(store.error()!, en)).toMatch(/less than a minute ago: empty the Start field to start now\.$/);
    store.setFormField('time', '');
    await store.start();
    expect(store.error()).toBeNull();
    expect(store.snapshot()!.status.state).toBe('running');
    store.dispose();
  });

  it('tells a resume refused while the clock is behind a recorded entry, and resumes once it has passed', async () => {
    let nowMs = day(16, 30);
    const api = new PreviewApi('day-empty', () => nowMs, 0);
    const store = new StopwatchStore(api, () => nowMs);
    await api.start({ parent_monday_id: null, parent_label: null, name: 'Beta', subtask: null, subtask_monday_id: null, at: at(16), until: null });
    await api.pause();
    await store.reload();
    nowMs = day(16, 20); // the system clock is set back
    await store.resume('popover');
    expect(errorText(store.refusalFor('popover')!, en)).toBe(
      'Resuming now, at 16:20, would run into Beta, 16:00 → 16:30: the system clock has gone back behind that entry’s end (16:30). Try again once the clock has passed 16:30, or set the system clock right.',
    );
    nowMs = day(16, 30, 1);
    await store.resume('popover');
    expect(store.refusalFor('popover')).toBeNull();
    expect(store.snapshot()!.status.state).toBe('running');
    store.dispose();
  });
});
