import type { BridgeError, RefusalFacts } from '../../bridge/bridge-error';
import { errorText, TEXTS_EN, TEXTS_FR, translator } from '../../i18n';
import { PreviewApi } from '../../preview/preview-api';
import { entryRefusal, lastStepDone, pauseAddRefusal, pauseMoveRefusal, plannedCancelRefusal, undoRefusal } from './day-refusal';
import { checkEditSpan, checkSpan } from '../day/entry-rules';
import { DayStore } from './day-store';

const at = (h: number, m = 0, s = 0) => Math.floor(new Date(2026, 2, 26, h, m, s).getTime() / 1000);
const en = translator(TEXTS_EN);
const fr = translator(TEXTS_FR);
// French spacing before signs is checked for every text elsewhere; here the words are.
const plain = (text: string) => text.replace(/\u00a0/g, ' ');
const refused = (code: string, facts?: RefusalFacts): BridgeError => ({ code, message: code, ...(facts ? { facts } : {}) });
const met = (lot: string, start: number, end: number, open = false) => ({ id: 1, lot, start, end, open });

describe('day refusals worded from the facts they carry', () => {
  it('names the end of an entry that is still to come, and the entry an entry overlaps', () => {
    const future = entryRefusal(refused('in_future', { at: at(4, 12), now: at(4) }), at(5));
    expect(errorText(future, en)).toBe('This end, 04:12, is still to come. Pick a time that has already passed.');
    expect(errorText(future, fr)).toBe('Cette fin, 04:12, est encore à venir. Choisis une heure déjà passée.');
    const overlap = entryRefusal(refused('overlap', { rule: 'span', entry: met('Delta', at(13), at(14)) }), at(15));
    expect(errorText(overlap, en)).toBe('This entry overlaps Delta, 13:00 → 14:00: shorten one of them.');
    expect(plain(errorText(overlap, fr))).toBe('Cette entrée chevauche Delta, 13:00 → 14:00 : raccourcis l’une des deux.');
    const running = entryRefusal(refused('overlap', { rule: 'span', entry: met('Alpha', at(15, 30), at(16), true) }), at(16), at(15));
    expect(errorText(running, en)).toBe('This entry overlaps Alpha, running since 15:30: make it end before then.');
    // Starting once the running lot had begun, no end before its start can be typed.
    const inside = entryRefusal(refused('overlap', { rule: 'span', entry: met('Alpha', at(10, 1, 20), at(12), true) }), at(11), at(10, 30));
    expect(errorText(inside, en)).toBe(
      'This entry lies inside Alpha, running since 10:01:20: ending it earlier can’t help. Cut that time out of Alpha first with “Add a break” from 10:30 to 11:00, then try this entry again.',
    );
    expect(plain(errorText(inside, fr))).toBe(
      'Cette entrée tombe dans Alpha, en cours depuis 10:01:20 : la faire finir plus tôt n’y changera rien. Retire d’abord ce temps du lot Alpha avec « Ajouter une pause » de 10:30 à 11:00, puis réessaie cette entrée.',
    );
    // Without facts, the code's own text.
    expect(entryRefusal(refused('overlap'), at(4, 12))).toEqual(refused('overlap'));
  });

  // Undo would write back Relecture 08:00–09:00 (deleted, or edited away from there since).
  const relecture = met('Relecture', at(8), at(9));
  it.each([
    ['a deleted entry met by a closed one', 'delete_entry', met('Maquettes', at(8, 30), at(8, 45)),
      'Undo would bring back the deleted entry Relecture, 08:00 → 09:00, but Maquettes, 08:30 → 08:45, now takes part of that time. Shorten or delete Maquettes first so that it leaves 08:00 to 09:00 free, then add Relecture again from 08:00 to 09:00 with “Add a forgotten entry” (Undo would only take back that change).',
      'Annuler ramènerait l’entrée supprimée Relecture, 08:00 → 09:00, mais Maquettes, 08:30 → 08:45, occupe maintenant une partie de ce temps. Raccourcis ou supprime d’abord Maquettes pour libérer le temps de 08:00 à 09:00, puis ajoute de nouveau Relecture de 08:00 à 09:00 avec « Ajouter une entrée oubliée » (Annuler ne reprendrait que ce changement).'],
    ['an edited entry met by a closed one', 'edit_entry', met('Maquettes', at(8, 30), at(8, 45)),
      'Undo would put Relecture back to 08:00 → 09:00, but Maquettes, 08:30 → 08:45, now takes part of that time. Shorten or delete Maquettes first so that it leaves 08:00 to 09:00 free, then edit Relecture to 08:00 → 09:00 by hand (Undo would only take back that change).',
      'Annuler remettrait Relecture à 08:00 → 09:00, mais Maquettes, 08:30 → 08:45, occupe maintenant une partie de ce temps. Raccourcis ou supprime d’abord Maquettes pour libérer le temps de 08:00 à 09:00, puis remets Relecture à 08:00 → 09:00 en le modifiant à la main (Annuler ne reprendrait que ce changement).'],
    ['a deleted entry met by the running lot', 'delete_entry', met('Maquettes', at(8, 30, 15), at(10), true),
      'Undo would bring back the deleted entry Relecture, 08:00 → 09:00, but Maquettes, running since 08:30:15, now takes part of that time. Cut it out of Maquettes first with “Add a break” from 08:30 to 09:00, then add Relecture again from 08:00 to 09:00 with “Add a forgotten entry” (Undo would only take back the break).',
      'Annuler ramènerait l’entrée supprimée Relecture, 08:00 → 09:00, mais Maquettes, en cours depuis 08:30:15, occupe maintenant une partie de ce temps. Retire d’abord ce temps du lot Maquettes avec « Ajouter une pause » de 08:30 à 09:00, puis ajoute de nouveau Relecture de 08:00 à 09:00 avec « Ajouter une entrée oubliée » (Annuler ne reprendrait que la pause).'],
    ['an edited entry met by the running lot', 'edit_entry', met('Maquettes', at(7), at(10), true),
      'Undo would put Relecture back to 08:00 → 09:00, but Maquettes, running since 07:00, now takes part of that time. Cut it out of Maquettes first with “Add a break” from 08:00 to 09:00, then edit Relecture to 08:00 → 09:00 by hand (Undo would only take back the break).',
      'Annuler remettrait Relecture à 08:00 → 09:00, mais Maquettes, en cours depuis 07:00, occupe maintenant une partie de ce temps. Retire d’abord ce temps du lot Maquettes avec « Ajouter une pause » de 08:00 à 09:00, puis remets Relecture à 08:00 → 09:00 en le modifiant à la main (Annuler ne reprendrait que la pause).'],
  ])('tells an undo refused for %s: what it would bring back, what it meets', (_name, kind, entry, english, french) => {
    const error = undoRefusal(refused('overlap', { rule: 'span', entry, restored: relecture, free: { start: at(7), end: at(10) } }), kind);
    expect(errorText(error, en)).toBe(english);
    expect(plain(errorText(error, fr))).toBe(french);
  });

  // The fields take hours and minutes: the times offered are whole minutes, nearest to the entry's
  // own, but inwards where the entries beside it (or now, or midnight) leave no room outwards.
  it.each([
    ['seconds rounded to the nearest minute', 'edit_entry', met('Alpha', at(15, 30, 20), at(16, 16, 6)), met('Zeta', at(16), at(16, 30)),
      { start: at(15), end: at(18) }, 'Shorten or delete Zeta first so that it leaves 15:30 to 16:16 free, then edit Alpha to 15:30 → 16:16 by hand'],
    ['a start the entry before leaves no room to round down', 'edit_entry', met('Alpha', at(15, 30, 20), at(16, 16, 40)), met('Zeta', at(16), at(16, 30)),
      { start: at(15, 30, 20), end: at(18) }, 'leaves 15:31 to 16:17 free, then edit Alpha to 15:31 → 16:17 by hand'],
    ['an end the entry after leaves no room to round up', 'delete_entry', met('Omega', at(17, 30), at(17, 46, 35)), met('Zeta', at(17, 40), at(17, 45)),
      { start: at(17), end: at(17, 46, 40) }, 'leaves 17:30 to 17:46 free, then add Omega again from 17:30 to 17:46 with'],
    ['an end in the minute now is in', 'delete_entry', met('Omega', at(17, 30), at(17, 46, 35)), met('Zeta', at(17, 40), at(17, 45)),
      { start: at(17), end: at(17, 46, 50) }, 'leaves 17:30 to 17:46 free, then add Omega again from 17:30 to 17:46 with'],
    ['an end that rounds to midnight', 'delete_entry', met('Omega', at(23, 10), at(23, 59, 50)), met('Zeta', at(23, 40), at(23, 45)),
      { start: at(23), end: at(24) }, 'leaves 23:10 to 23:59 free, then add Omega again from 23:10 to 23:59 with'],
    ['an entry within one minute, which takes the whole of it', 'delete_entry', met('Omega', at(17, 30, 10), at(17, 30, 20)), met('Zeta', at(17, 30), at(17, 45)),
      { start: at(17), end: at(18) }, 'leaves 17:30 to 17:31 free, then add Omega again from 17:30 to 17:31 with'],
    // A lot stopped at 19:30:30, its end edited to 19:00, another started at 19:10, Undo at 19:30:40:
    // a break to 19:31 would be planned, cutting nothing, so the break and the entry end at 19:30.
    ['an end in the minute now is in, over the running lot', 'edit_entry', met('Alpha', at(18), at(19, 30, 30)), met('Zeta', at(19, 10), at(19, 30, 40), true),
      { start: at(17), end: at(19, 30, 40) }, 'Cut it out of Zeta first with “Add a break” from 19:10 to 19:30, then edit Alpha to 18:00 → 19:30 by hand'],
  ])('offers times the fields take: %s', (_name, kind, restored, entry, free, english) => {
    const error = undoRefusal(refused('overlap', { rule: 'span', entry, restored, free }), kind);
    expect(errorText(error, en)).toContain(english);
  });

  // Where the whole minutes offered are free already, the edit or the add alone is offered; where
  // other entries lie over the time too, no single change frees it. A running entry is told running.
  it.each([
    ['an edit whose minutes the running lot leaves free', 'edit_entry', met('Omega', at(18, 3), at(18, 10, 11)), met('Iota', at(18, 10, 9), at(18, 10, 42), true),
      { start: at(17), end: at(18, 10, 42) },
      'Undo would put Omega back to 18:03 → 18:10:11, but Iota, running since 18:10:09, now takes part of that time. 18:03 to 18:10 is still free: edit Omega to 18:03 → 18:10 by hand.',
      'Annuler remettrait Omega à 18:03 → 18:10:11, mais Iota, en cours depuis 18:10:09, occupe maintenant une partie de ce temps. Le temps de 18:03 à 18:10 est encore libre : remets Omega à 18:03 → 18:10 en le modifiant à la main.'],
    ['a deletion whose minutes a closed entry leaves free', 'delete_entry', met('Alpha', at(8, 0, 40), at(9)), met('Beta', at(8, 0, 10), at(8, 0, 50)),
      { start: at(7), end: at(10) },
      'Undo would bring back the deleted entry Alpha, 08:00:40 → 09:00, but Beta, 08:00:10 → 08:00:50, now takes part of that time. 08:01 to 09:00 is still free: add Alpha again from 08:01 to 09:00 with “Add a forgotten entry”.',
      'Annuler ramènerait l’entrée supprimée Alpha, 08:00:40 → 09:00, mais Beta, 08:00:10 → 08:00:50, occupe maintenant une partie de ce temps. Le temps de 08:01 à 09:00 est encore libre : ajoute de nouveau Alpha de 08:01 à 09:00 avec « Ajouter une entrée oubliée ».'],
    ['a deletion whose minutes the running lot leaves free', 'delete_entry', met('Alpha', at(8), at(9, 0, 20)), met('Gamma', at(9, 0, 10), at(9, 30), true),
      { start: at(7), end: at(9, 30) },
      'Undo would bring back the deleted entry Alpha, 08:00 → 09:00:20, but Gamma, running since 09:00:10, now takes part of that time. 08:00 to 09:00 is still free: add Alpha again from 08:00 to 09:00 with “Add a forgotten entry”.',
      'Annuler ramènerait l’entrée supprimée Alpha, 08:00 → 09:00:20, mais Gamma, en cours depuis 09:00:10, occupe maintenant une partie de ce temps. Le temps de 08:00 à 09:00 est encore libre : ajoute de nouveau Alpha de 08:00 à 09:00 avec « Ajouter une entrée oubliée ».'],
    ['other entries over it too, the one met closed', 'delete_entry', met('Alpha', at(10, 0, 20), at(11, 0, 40)), met('Beta', at(10, 30), at(10, 50)), undefined,
      'Undo would put back Alpha, 10:00:20 → 11:00:40, but Beta, 10:30 → 10:50, and at least one other entry now take that time: no single change frees it. Change the entries by hand instead.',
      'Annuler remettrait Alpha, 10:00:20 → 11:00:40, mais Beta, 10:30 → 10:50, et au moins une autre entrée occupent maintenant ce temps : aucun changement seul ne le libère. Modifie plutôt les entrées à la main.'],
    ['other entries over it too, the one met running', 'edit_entry', met('Alpha', at(10), at(11)), met('Gamma', at(10, 50), at(11, 10), true), undefined,
      'Undo would put back Alpha, 10:00 → 11:00, but Gamma, running since 10:50, and at least one other entry now take that time: no single change frees it. Change the entries by hand instead.',
      'Annuler remettrait Alpha, 10:00 → 11:00, mais Gamma, en cours depuis 10:50, et au moins une autre entrée occupent maintenant ce temps : aucun changement seul ne le libère. Modifie plutôt les entrées à la main.'],
  ])('tells an undo refused for %s', (_name, kind, restored, entry, free, english, french) => {
    const error = undoRefusal(refused('overlap', { rule: 'span', entry, restored, ...(free ? { free } : {}) }), kind);
    expect(errorText(error, en)).toBe(english);
    expect(plain(errorText(error, fr))).toBe(french);
  });

  it('offers no times when no whole minute is free yet, and names no lot after an elided « de »', () => {
    const within = undoRefusal(
      refused('overlap', { rule: 'span', entry: met('Zeta', at(19, 10), at(19, 30, 40), true), restored: met('Alpha', at(19, 30, 5), at(19, 30, 30)), free: { start: at(19, 30), end: at(19, 30, 40) } }),
      'delete_entry',
    );
    expect(errorText(within, en)).toBe('Undo would bring back an entry over Zeta, running since 19:10, which has taken that time since: change the entries by hand instead.');
    expect(plain(errorText(within, fr))).toBe('Annuler ramènerait une entrée par-dessus Zeta, en cours depuis 19:10, qui a pris ce temps depuis : modifie plutôt les entrées à la main.');
    const running = undoRefusal(
      refused('overlap', { rule: 'span', entry: met('Omega', at(17), at(18), true), restored: met('Alpha', at(16), at(17, 30)), free: { start: at(15), end: at(18) } }),
      'delete_entry',
    );
    expect(plain(errorText(running, fr))).toContain('Retire d’abord ce temps du lot Omega avec « Ajouter une pause » de 17:00 à 17:30, puis ajoute de nouveau Alpha de 16:00 à 17:30 avec');
    const inside = entryRefusal(refused('overlap', { rule: 'span', entry: met('Omega', at(10), at(12), true) }), at(11), at(10, 30));
    expect(plain(errorText(inside, fr))).toContain('Retire d’abord ce temps du lot Omega avec');
    expect(fr('day.showSlots').replace('{lot}', 'Omega')).toBe('Afficher les créneaux du lot Omega');
  });

  it('tells an undo refused without the entry it would bring back, and leaves other refusals alone', () => {
    const error = undoRefusal(refused('overlap', { rule: 'span', entry: met('Maquettes', at(8, 30), at(8, 45)) }), 'delete_entry');
    expect(errorText(error, en)).toBe('Undo would bring back an entry over Maquettes, 08:30 → 08:45, which has taken that time since: change the entries by hand instead.');
    expect(undoRefusal(refused('day_closed'), 'delete_entry')).toEqual(refused('day_closed'));
    expect(undoRefusal(refused('overlap'), null)).toEqual(refused('overlap'));
  });

  // A lot ran 11:00–11:50, a break is planned 12:10–13:00; at 12:30 a past break 12:00–12:20 has no
  // tracked time to take off. Cancelling the planned break would not help, so it is not offered.
  it.each([
    ['no tracked time', { rule: 'untracked' }, at(12), at(12, 20),
      'No time was tracked from 12:00 to 12:20: a past break can only take off tracked time.',
      'Aucun temps n’a été chronométré de 12:00 à 12:20 : une pause passée ne retire que du temps chronométré.'],
    ['a planned break met', { rule: 'planned_overlap', pause: { id: 7, start: at(12, 10), end: at(13) } }, at(12, 50), at(13, 30),
      'This break overlaps the break already planned 12:10 → 13:00. Pick other times, or cancel that one first.',
      'Cette pause chevauche la pause déjà prévue 12:10 → 13:00. Choisis d’autres heures, ou annule celle-ci d’abord.'],
    ['an end passed while it was planned', { rule: 'passed' }, at(12), at(12, 25),
      'This break ended while it was being planned: add it again to take it off the tracked time.',
      'Cette pause s’est terminée pendant qu’elle était planifiée : ajoute-la de nouveau pour la retirer du temps chronométré.'],
  ])('tells a break refused for %s', (_name, facts, from, to, english, french) => {
    const error = pauseAddRefusal(refused('invalid_pause', facts as RefusalFacts), from, to);
    expect(errorText(error, en)).toBe(english);
    expect(plain(errorText(error, fr))).toBe(french);
  });

  it('tells a break’s end still to come or past midnight, and keeps the general text without a rule', () => {
    expect(errorText(pauseAddRefusal(refused('in_future', { at: at(16), now: at(15) }), at(9), at(16)), en)).toBe(
      'This break ends at 16:00, which is still to come. Pick an end that has already passed.',
    );
    expect(errorText(pauseAddRefusal(refused('crosses_midnight'), at(23), at(23, 30)), en)).toBe(
      'A break stays within one day: its end must be later the same day, midnight at the latest.',
    );
    expect(pauseAddRefusal(refused('invalid_pause'), at(9), at(10))).toEqual(refused('invalid_pause'));
  });

  it.each([
    // The bounds are strict and the fields read whole minutes: the minute offered is one they take.
    ['entry_before', at(11, 30), 'The entry before this break starts at 11:30: the break must start after that, from 11:31.',
      'L’entrée avant cette pause commence à 11:30 : la pause doit commencer après, à partir de 11:31.'],
    ['entry_before', at(11, 30, 20), 'The entry before this break starts at 11:30:20: the break must start after that, from 11:31.',
      'L’entrée avant cette pause commence à 11:30:20 : la pause doit commencer après, à partir de 11:31.'],
    ['entry_after', at(14), 'The entry after this break ends at 14:00: the break must end before that, by 13:59 at the latest.',
      'L’entrée après cette pause finit à 14:00 : la pause doit finir avant, à 13:59 au plus tard.'],
    ['entry_after', at(14, 0, 40), 'The entry after this break ends at 14:00:40: the break must end before that, by 14:00 at the latest.',
      'L’entrée après cette pause finit à 14:00:40 : la pause doit finir avant, à 14:00 au plus tard.'],
    ['running_after', at(15), 'The entry after this break is still running: the break must end before now, by 14:59 at the latest.',
      'L’entrée après cette pause tourne encore : la pause doit finir avant maintenant, à 14:59 au plus tard.'],
  ])('names the bound a moved break crossed (%s) and a minute the break takes', (rule, bound, english, french) => {
    const error = pauseMoveRefusal(refused('empty_entry', { rule, bound }));
    expect(errorText(error, en)).toBe(english);
    expect(plain(errorText(error, fr))).toBe(french);
  });

  it('tells a moved or deleted break whose entries no longer follow each other, and a planned break gone', () => {
    expect(errorText(pauseMoveRefusal(refused('invalid_pause', { rule: 'not_adjacent' })), en)).toBe(
      'The entries on either side of this break changed meanwhile: it no longer lies between two entries that follow each other.',
    );
    expect(pauseMoveRefusal(refused('empty_entry'))).toEqual(refused('empty_entry'));
    expect(plain(errorText(plannedCancelRefusal(refused('invalid_pause', { rule: 'planned_gone' })), fr))).toBe(
      'Cette pause prévue a déjà eu lieu, ou a été annulée entre-temps : il n’y a plus rien à annuler.',
    );
  });
});

describe('the day book refused by the preview, through the day store', () => {
  const request = (from: number, to: number, name: string | null = null) => ({ parent_monday_id: name ? null : '555', parent_label: null, subtask: null, name, from, to });
  const setup = (hour: number, minute = 0) => {
    const api = new PreviewApi('day-empty', () => new Date(2026, 2, 26, hour, minute).getTime(), 0);
    return { api, day: new DayStore(api, () => false) };
  };

  it('names the end of an added entry whose end is still to come, and the entry it overlaps', async () => {
    const { api, day } = setup(15);
    expect(await day.add(request(at(14, 10), at(15, 12)))).toBe(false);
    expect(errorText(day.error()!, en)).toBe('This end, 15:12, is still to come. Pick a time that has already passed.');
    await api.addEntry(request(at(13), at(14), 'Delta'));
    expect(await day.add(request(at(13, 30), at(14, 30)))).toBe(false);
    expect(errorText(day.error()!, en)).toBe('This entry overlaps Delta, 13:00 → 14:00: shorten one of them.');
    day.dispose();
  });

  const startAt = (api: PreviewApi, name: string, from: number) =>
    api.start({ parent_monday_id: null, parent_label: null, name, subtask: null, subtask_monday_id: null, at: from, until: null });
  // What a refusal tells to use as a break, read from its text as the user reads it.
  const breakIn = (text: string) => {
    const found = /from (\d\d:\d\d) to (\d\d:\d\d)/.exec(text)!;
    const [h1, m1] = found[1].split(':').map(Number);
    const [h2, m2] = found[2].split(':').map(Number);
    return [at(h1, m1), at(h2, m2)] as const;
  };

  it('tells an entry added inside the running lot to cut its time out with a break, which works', async () => {
    const { api, day } = setup(12);
    await startAt(api, 'Alpha', at(10, 1));
    expect(await day.add(request(at(10, 30), at(11), 'Zeta'))).toBe(false);
    const text = errorText(day.error()!, en);
    expect(text).toBe('This entry lies inside Alpha, running since 10:01: ending it earlier can’t help. Cut that time out of Alpha first with “Add a break” from 10:30 to 11:00, then try this entry again.');
    const [from, to] = breakIn(text);
    expect(await day.addPause(from, to, (error) => pauseAddRefusal(error, from, to))).toBe(true);
    expect(await day.add(request(at(10, 30), at(11), 'Zeta'))).toBe(true);
    const spans = (await api.snapshot()).today.entries.map((e) => [e.start, e.end]).sort((a, b) => a[0]! - b[0]!);
    expect(spans).toEqual([[at(10, 1), at(10, 30)], [at(10, 30), at(11)], [at(11), null]]);
    day.dispose();
  });

  it('tells an undo met by a lot started since, and its way out works', async () => {
    const { api, day } = setup(12);
    await api.addEntry(request(at(9), at(10), 'Relecture'));
    const [relecture] = (await api.snapshot()).today.entries;
    await day.load();
    expect(await day.remove(relecture.id)).toBe(true);
    await startAt(api, 'Maquettes', at(9, 30));
    await day.load();
    expect(await day.undo()).toBe(false);
    const text = errorText(day.error()!, en);
    expect(text).toBe('Undo would bring back the deleted entry Relecture, 09:00 → 10:00, but Maquettes, running since 09:30, now takes part of that time. Cut it out of Maquettes first with “Add a break” from 09:30 to 10:00, then add Relecture again from 09:00 to 10:00 with “Add a forgotten entry” (Undo would only take back the break).');
    expect(plain(errorText(day.error()!, fr))).toMatch(/^Annuler ramènerait l’entrée supprimée Relecture, 09:00 → 10:00, mais Maquettes, en cours depuis 09:30/);
    const [from, to] = breakIn(text);
    expect(await day.addPause(from, to, (error) => pauseAddRefusal(error, from, to))).toBe(true);
    expect(await day.add(request(at(9), at(10), 'Relecture'))).toBe(true);
    day.dispose();
  });

  it('tells an undo met by a closed entry, and its way out works', async () => {
    const { api, day } = setup(12);
    await api.addEntry(request(at(9), at(10), 'Relecture'));
    const [relecture] = (await api.snapshot()).today.entries;
    await day.load();
    expect(await day.edit(relecture.id, { from: at(8), to: at(8, 30) })).toBe(true);
    await startAt(api, 'Maquettes', at(9, 30));
    await api.stopAt(at(9, 45));
    await day.load();
    expect(await day.undo()).toBe(false);
    expect(errorText(day.error()!, en)).toBe('Undo would put Relecture back to 09:00 → 10:00, but Maquettes, 09:30 → 09:45, now takes part of that time. Shorten or delete Maquettes first so that it leaves 09:00 to 10:00 free, then edit Relecture to 09:00 → 10:00 by hand (Undo would only take back that change).');
    const maquettes = (await api.snapshot()).today.entries.find((e) => e.start === at(9, 30))!;
    expect(await day.remove(maquettes.id)).toBe(true);
    expect(await day.edit(relecture.id, { from: at(9), to: at(10) })).toBe(true);
    day.dispose();
  });

  // The times a refusal offers, read from its text and typed into the fields as the user would.
  const DAY = '2026-03-26';
  const typedIn = (text: string, pattern: RegExp) => {
    const found = pattern.exec(text);
    expect(found, text).not.toBeNull();
    return [found![1], found![2]] as const;
  };
  const spanOf = (check: ReturnType<typeof checkSpan>) => {
    if (!check.ok) throw new Error(`the fields refuse the times offered: ${check.reason}`);
    return check;
  };
  const entryAt = async (api: PreviewApi, start: number) => (await api.snapshot()).today.entries.find((e) => e.start === start)!;

  it('offers an undo met by a closed entry whole minutes beside the entry before, which the form and the day take', async () => {
    const { api, day } = setup(18);
    await api.addEntry(request(at(15), at(15, 30, 20), 'Prev'));
    await api.addEntry(request(at(15, 30, 20), at(16, 16, 6), 'Alpha'));
    await day.load();
    expect(await day.remove((await entryAt(api, at(15, 30, 20))).id)).toBe(true);
    await startAt(api, 'Zeta', at(16));
    await api.stopAt(at(16, 30));
    await day.load();
    expect(await day.undo()).toBe(false);
    const text = errorText(day.error()!, en);
    expect(text).toContain('Shorten or delete Zeta first so that it leaves 15:31 to 16:16 free, then add Alpha again from 15:31 to 16:16 with “Add a forgotten entry”');
    const [from, to] = typedIn(text, /again from (\S+) to (\S+) with/);
    expect(await day.edit((await entryAt(api, at(16))).id, { from: spanOf(checkSpan(to, '16:30', DAY)).from })).toBe(true);
    const typed = spanOf(checkSpan(from, to, DAY));
    expect(await day.add(request(typed.from, typed.to, 'Alpha'))).toBe(true);
    day.dispose();
  });

  it('offers an undo of an edit whole minutes to edit back to, which the edit form and the day take', async () => {
    const { api, day } = setup(18);
    await api.addEntry(request(at(16, 17), at(17, 38, 23), 'Phi'));
    const phi = await entryAt(api, at(16, 17));
    await day.load();
    expect(await day.edit(phi.id, { to: at(17) })).toBe(true);
    await startAt(api, 'Zeta', at(17, 10));
    await api.stopAt(at(17, 50));
    await day.load();
    expect(await day.undo()).toBe(false);
    const text = plain(errorText(day.error()!, fr));
    expect(text).toContain('Raccourcis ou supprime d’abord Zeta pour libérer le temps de 16:17 à 17:38, puis remets Phi à 16:17 → 17:38 en le modifiant à la main');
    const [start, end] = typedIn(text, /remets Phi à (\S+) → (\S+) en le/);
    expect(await day.remove((await entryAt(api, at(17, 10))).id)).toBe(true);
    const typed = spanOf(checkEditSpan({ start, end }, { start: phi.start, end: at(17) }, DAY));
    expect(await day.edit(phi.id, { from: typed.from, to: typed.to })).toBe(true);
    expect((await entryAt(api, at(16, 17))).end).toBe(at(17, 38));
    day.dispose();
  });

  it('offers an undo met by a lot started since, in the minute the entry ended, a break already past', async () => {
    let clock = at(18) * 1000;
    const api = new PreviewApi('day-empty', () => clock, 0);
    const day = new DayStore(api, () => false);
    await startAt(api, 'Alpha', at(18));
    clock = at(19, 30, 30) * 1000;
    await api.stop();
    const alpha = await entryAt(api, at(18));
    await day.load();
    expect(await day.edit(alpha.id, { to: at(19) })).toBe(true);
    await startAt(api, 'Zeta', at(19, 10));
    clock = at(19, 30, 40) * 1000;
    await day.load();
    expect(await day.undo()).toBe(false);
    const text = errorText(day.error()!, en);
    expect(text).toContain('Cut it out of Zeta first with “Add a break” from 19:10 to 19:30, then edit Alpha to 18:00 → 19:30 by hand');
    expect(plain(errorText(day.error()!, fr))).toContain('Retire d’abord ce temps du lot Zeta avec « Ajouter une pause » de 19:10 à 19:30, puis remets Alpha à 18:00 → 19:30');
    const [from, to] = breakIn(text);
    expect(await day.addPause(from, to, (error) => pauseAddRefusal(error, from, to))).toBe(true);
    // Taken as a past break, it cut the running lot: nothing is left planned.
    expect((await api.snapshot()).today.planned_pauses).toEqual([]);
    const [start, end] = typedIn(text, /edit Alpha to (\S+) → (\S+) by hand/);
    const typed = spanOf(checkEditSpan({ start, end }, { start: alpha.start, end: at(19) }, DAY));
    expect(await day.edit(alpha.id, { from: typed.from, to: typed.to })).toBe(true);
    day.dispose();
  });

  // Omega stopped at 18:10:11, its end edited to 18:09; Iota started at 18:10:09 and left running;
  // Undo at 18:10:42. Iota is told running, and 18:03 → 18:10 being free, the edit alone is offered.
  it.each([
    ['en', en, /edit Omega to (\S+) → (\S+) by hand\.$/,
      'Undo would put Omega back to 18:03 → 18:10:11, but Iota, running since 18:10:09, now takes part of that time. 18:03 to 18:10 is still free: edit Omega to 18:03 → 18:10 by hand.'],
    ['fr', fr, /remets Omega à (\S+) → (\S+) en le modifiant à la main\.$/,
      'Annuler remettrait Omega à 18:03 → 18:10:11, mais Iota, en cours depuis 18:10:09, occupe maintenant une partie de ce temps. Le temps de 18:03 à 18:10 est encore libre : remets Omega à 18:03 → 18:10 en le modifiant à la main.'],
  ])('tells a lot running since an edit as running, and offers the edit alone where its minutes are free (%s)', async (_language, t, edit, told) => {
    let clock = at(18, 3) * 1000;
    const api = new PreviewApi('day-empty', () => clock, 0);
    const day = new DayStore(api, () => false);
    await startAt(api, 'Omega', at(18, 3));
    clock = at(18, 10, 11) * 1000;
    await api.stop();
    const omega = await entryAt(api, at(18, 3));
    await day.load();
    clock = at(18, 10, 20) * 1000;
    expect(await day.edit(omega.id, { to: at(18, 9) })).toBe(true);
    await startAt(api, 'Iota', at(18, 10, 9));
    clock = at(18, 10, 42) * 1000;
    await day.load();
    expect(await day.undo()).toBe(false);
    const text = plain(errorText(day.error()!, t));
    expect(text).toBe(told);
    // Typed as told in the edit form, at the moment it is read, the edit is accepted.
    const [start, end] = typedIn(text, edit);
    const typed = spanOf(checkEditSpan({ start, end }, { start: omega.start, end: at(18, 9) }, DAY));
    const last = day.wayOut()!.last;
    expect(lastStepDone(last, (await api.snapshot()).today.entries)).toBe(false);
    expect(await day.edit(omega.id, { from: typed.from, to: typed.to })).toBe(true);
    expect((await entryAt(api, at(18, 3))).end).toBe(at(18, 10));
    expect(lastStepDone(last, (await api.snapshot()).today.entries)).toBe(true);
    day.dispose();
  });

  // Alpha 10:00:20–11:00:40 deleted at 11:05; Beta started with start 10:30; at 11:08 a switch to
  // Gamma with start 10:50; Undo at 11:10. Beta shortened or deleted, Gamma still runs over the time
  // Alpha took: no single change frees it, and no times are offered.
  it.each([
    ['en', en, 'Undo would put back Alpha, 10:00:20 → 11:00:40, but Beta, 10:30 → 10:50, and at least one other entry now take that time: no single change frees it. Change the entries by hand instead.'],
    ['fr', fr, 'Annuler remettrait Alpha, 10:00:20 → 11:00:40, mais Beta, 10:30 → 10:50, et au moins une autre entrée occupent maintenant ce temps : aucun changement seul ne le libère. Modifie plutôt les entrées à la main.'],
  ])('offers no times where other entries than the one met lie over the entry undone (%s)', async (_language, t, told) => {
    let clock = at(11, 1) * 1000;
    const api = new PreviewApi('day-empty', () => clock, 0);
    const day = new DayStore(api, () => false);
    await api.addEntry(request(at(10, 0, 20), at(11, 0, 40), 'Alpha'));
    const alpha = await entryAt(api, at(10, 0, 20));
    clock = at(11, 5) * 1000;
    await day.load();
    expect(await day.remove(alpha.id)).toBe(true);
    await startAt(api, 'Beta', at(10, 30));
    clock = at(11, 8) * 1000;
    await api.switch({ parent_monday_id: null, parent_label: null, name: 'Gamma', subtask: null, subtask_monday_id: null, at: at(10, 50), until: null });
    clock = at(11, 10) * 1000;
    await day.load();
    expect(await day.undo()).toBe(false);
    const text = plain(errorText(day.error()!, t));
    expect(text).toBe(told);
    expect(text).not.toMatch(/\d\d:\d\d (to|à) \d\d:\d\d/);
    expect(day.wayOut()).toBeNull();
    day.dispose();
  });

  it('tells a past break over untracked time beside a planned one as untracked', async () => {
    const { api, day } = setup(12, 30);
    await api.addEntry(request(at(11), at(11, 50)));
    await api.addPause(at(12, 10), at(13));
    expect(await day.addPause(at(12), at(12, 20), (error) => pauseAddRefusal(error, at(12), at(12, 20)))).toBe(false);
    expect(errorText(day.error()!, en)).toBe('No time was tracked from 12:00 to 12:20: a past break can only take off tracked time.');
    expect(await day.addPause(at(12, 50), at(13, 30), (error) => pauseAddRefusal(error, at(12, 50), at(13, 30)))).toBe(false);
    expect(errorText(day.error()!, en)).toBe('This break overlaps the break already planned 12:10 → 13:00. Pick other times, or cancel that one first.');
    day.dispose();
  });

  it('names the entry a moved break would leave with no time', async () => {
    const { api, day } = setup(15);
    await api.addEntry(request(at(6), at(6, 30)));
    await api.addEntry(request(at(6, 45), at(7)));
    const [first, second] = (await api.snapshot()).today.entries.sort((a, b) => a.start - b.start);
    expect(await day.editPause(first.id, second.id, at(5, 50), at(6, 45), pauseMoveRefusal)).toBe(false);
    expect(day.error()?.code).toBe('empty_entry');
    expect(errorText(day.error()!, en)).toBe('The entry before this break starts at 06:00: the break must start after that, from 06:01.');
    // Typed as offered, the break moves.
    expect(await day.editPause(first.id, second.id, at(6, 1), at(6, 45), pauseMoveRefusal)).toBe(true);
    day.dispose();
  });

  it('cancels a planned break under way, and refuses one that has ended', async () => {
    const NOW = new Date(2026, 2, 26, 15, 0, 0).getTime();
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
