import { TestBed } from '@angular/core/testing';
import { openSettingsScreen } from '../../../testing/settings-screen';
import { until } from '../../../testing/settled';
import { StopwatchStore } from '../../stores/stopwatch-store';
import { DayStore } from '../stores';

/** Today at this local time, in seconds. */
function today(hours: number, minutes: number): number {
  const date = new Date();
  date.setHours(hours, minutes, 0, 0);
  return date.getTime() / 1000;
}

/** The settings screen on the demo day (or another), its Day tab open, with ways to press, type and read. */
async function openDayTab(language: 'en' | 'fr', scenario = 'day') {
  const screen = await openSettingsScreen(language, scenario);
  const { host, t, settle } = screen;
  await screen.openTab('day');
  const tab = () => host.querySelector<HTMLElement>('app-day-tab')!;
  const type = async (within: Element, label: string, text: string) => {
    const field = [...within.querySelectorAll('p-field')].find((f) => f.querySelector('label')?.textContent?.trim() === t(label));
    const input = field!.querySelector('input')!;
    input.value = text;
    input.dispatchEvent(new Event('input'));
    await settle();
  };
  const escape = async () => {
    document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
    await settle();
  };
  const alert = () => tab().querySelector(':scope > p-alert')?.textContent?.trim() ?? null;
  return { ...screen, tab, type, escape, alert };
}

describe('the Day tab shows a refusal where it was made, and only while it holds', () => {
  afterEach(() => {
    TestBed.resetTestingModule();
    document.body.replaceChildren();
    localStorage.clear();
  });

  it.each(['en', 'fr'] as const)('leaves the popover’s start form its refusal, and Dismiss removes a relaunch’s (%s)', async (language) => {
    const { api, fixture, t, settle, tab, press, alert } = await openDayTab(language);
    const stopwatch = TestBed.inject(StopwatchStore);
    vi.spyOn(api, 'start').mockRejectedValue({ code: 'overlap', message: 'chevauchement' });
    vi.spyOn(api, 'switch').mockRejectedValue({ code: 'overlap', message: 'chevauchement' });
    stopwatch.setFormField('parentName', 'Relecture');
    await stopwatch.start();
    await settle();
    expect(stopwatch.error()?.code).toBe('overlap');
    expect(alert()).toBeNull();

    const relaunch = [...tab().querySelectorAll<HTMLButtonElement>('button.tool')].find((b) => b.title.startsWith(t('day.relaunch').split('{lot}')[0]));
    relaunch!.click();
    await settle();
    expect(alert()).toContain(t('error.overlap'));
    await press(tab().querySelector(':scope > p-alert')!, 'settings.dismiss');
    expect(alert()).toBeNull();
    fixture.destroy();
  });

  it.each(['en', 'fr'] as const)('the Add-entry dialog’s refusal goes when End changes, and its own check speaks (%s)', async (language) => {
    const { api, fixture, host, t, settle, press, tab, type } = await openDayTab(language);
    vi.spyOn(api, 'addEntry').mockRejectedValueOnce({ code: 'in_future', message: 'à venir' });
    await press(tab(), 'day.add');
    const dialog = host.querySelector('app-entry-dialog')!;
    await type(dialog, 'start.parent.name', 'Relecture');
    await type(dialog, 'day.editStart', '11:34');
    await type(dialog, 'day.editEnd', '11:50');
    dialog.querySelector<HTMLButtonElement>('.actions p-button[variant="primary"] button')!.click();
    await settle();
    const line = () => dialog.querySelector('.preview')?.textContent?.trim();
    expect(line()).toBe(t('error.in_future.end').replace('{time}', '11:50'));

    await type(dialog, 'day.editEnd', '11:30');
    expect(line()).toBe(t('day.endBeforeStart'));
    fixture.destroy();
  });

  it.each([
    ['a new break', 'add-break'],
    ['a break moved', 'edit-break'],
    ['an entry edited', 'edit-entry'],
  ])('%s keeps no refusal once Escape closes its form', async (_, form) => {
    const { api, fixture, t, tab, press, type, escape } = await openDayTab('en');
    const refused = { code: 'invalid_pause', message: 'pause impossible' };
    vi.spyOn(api, 'addPause').mockRejectedValue(refused);
    vi.spyOn(api, 'editPause').mockRejectedValue(refused);
    vi.spyOn(api, 'editEntry').mockRejectedValue(refused);
    if (form === 'add-break') {
      await press(tab(), 'day.pause.add');
      const add = tab().querySelector('.pauses > .form')!;
      await type(add, 'day.pause.from', '09:00');
      await type(add, 'day.pause.to', '09:05');
      await press(add, 'day.pause.addSubmit');
    } else {
      const row = form === 'edit-break' ? '.row.pause' : '.groups .row:not(.group)';
      tab().querySelector<HTMLButtonElement>(`${row} .tool.edit`)!.click();
      const open = await until(async () => {
        await fixture.whenStable();
        const shown = tab().querySelector(form === 'edit-break' ? '.pause-form' : '.groups .form');
        expect(shown, 'the open form').not.toBeNull();
        return shown!;
      });
      await type(open, form === 'edit-break' ? 'day.pause.from' : 'day.editStart', '08:01');
      await press(open, 'day.save');
    }
    expect(tab().textContent).toContain(t('error.invalid_pause'));

    await escape();
    expect(tab().querySelector('.form')).toBeNull();
    expect(tab().textContent).not.toContain(t('error.invalid_pause'));
    fixture.destroy();
  });

  it.each(['en', 'fr'] as const)('an entry’s refused edit goes when the tab is left, and is not there on return (%s)', async (language) => {
    const { api, fixture, host, t, settle, tab, press, type, alert } = await openDayTab(language);
    const day = TestBed.inject(DayStore);
    vi.spyOn(api, 'editEntry').mockRejectedValue({ code: 'internal', message: 'refusé' });
    tab().querySelector<HTMLButtonElement>('.groups .row:not(.group) .tool.edit')!.click();
    await settle();
    const open = tab().querySelector('.groups .form')!;
    await type(open, 'day.note', 'relu');
    await press(open, 'day.save');
    expect(alert()).toContain(t('error.internal'));

    host.querySelector<HTMLButtonElement>('#settings-tab-general')!.click();
    await settle();
    expect(day.error()).toBeNull();
    host.querySelector<HTMLButtonElement>('#settings-tab-day')!.click();
    await settle();
    expect(tab().querySelector('.form')).toBeNull();
    expect(alert()).toBeNull();
    fixture.destroy();
  });

  it('the closing question’s refusal goes with its Cancel', async () => {
    // The test page scrolls nothing: the question brought into view is not what is checked here.
    Element.prototype.scrollIntoView ??= () => undefined;
    const { api, fixture, host, t, tab, press, alert } = await openDayTab('en');
    vi.spyOn(api, 'closeDay').mockRejectedValue({ code: 'day_empty', message: 'vide' });
    await press(tab().querySelector('.footer')!, 'day.close.open');
    const pane = host.querySelector('app-day-summary')!;
    await press(pane, 'day.close.close');
    await press(pane.querySelector('.confirm')!, 'day.close.confirm');
    expect(alert()).toContain(t('error.day_empty'));

    await press(pane.querySelector('.confirm')!, 'day.cancel');
    expect(alert()).toBeNull();
    fixture.destroy();
  });

  it('the new break’s refusal goes once the planned break it crossed has left the list', async () => {
    const { api, fixture, t, settle, tab, press, type } = await openDayTab('en');
    await api.addPause(today(15, 0), today(15, 30));
    await TestBed.inject(StopwatchStore).reload();
    await settle();
    await press(tab(), 'day.pause.add');
    const add = tab().querySelector('.pauses > .form:not(.pause-form)')!;
    await type(add, 'day.pause.from', '15:10');
    await type(add, 'day.pause.to', '15:20');
    await press(add, 'day.pause.addSubmit');
    const crossed = t('error.pause.plannedOverlap').replace('{span}', '15:00 → 15:30');
    expect(add.querySelector('.form-error')?.textContent?.trim()).toBe(crossed);

    const planned = (await api.snapshot()).today.planned_pauses.find((p) => p.from === today(15, 0))!;
    await api.cancelPlannedPause(planned.id);
    await TestBed.inject(StopwatchStore).reload();
    await settle();
    expect(tab().textContent).not.toContain(crossed);
    expect(add.querySelector('.form-error')).toBeNull();
    fixture.destroy();
  });
});

describe('the Day tab keeps an undo’s way out in sight while its steps are taken', () => {
  afterEach(() => {
    TestBed.resetTestingModule();
    document.body.replaceChildren();
    localStorage.clear();
  });

  const named = (name: string, at: number) => ({ parent_monday_id: null, parent_label: null, name, subtask: null, subtask_monday_id: null, at, until: null });

  /**
   * Rho 09:34–09:56 edited to end at 09:40, then Zeta started with start 09:51 and left running:
   * Undo is refused, and its way out has two steps, a break cut from Zeta, then Rho edited back.
   */
  async function refusedUndo(language: 'en' | 'fr') {
    const screen = await openDayTab(language, 'day-empty');
    const { api, settle, tab, press } = screen;
    await api.addEntry({ parent_monday_id: null, parent_label: null, subtask: null, name: 'Rho', from: today(9, 34), to: today(9, 56) });
    const rho = (await api.snapshot()).today.entries.find((e) => e.start === today(9, 34))!;
    await api.editEntry(rho.id, { to: today(9, 40) });
    await api.start(named('Zeta', today(9, 51)));
    await TestBed.inject(StopwatchStore).reload();
    await TestBed.inject(DayStore).load();
    await settle();
    await press(tab(), 'day.undo');
    const wayOut = () => tab().querySelector(':scope > p-alert.way-out .message')?.textContent?.trim() ?? null;
    return { ...screen, rho, wayOut };
  }

  it.each([
    ['en', /“Add a break” from (\d\d:\d\d) to (\d\d:\d\d), then edit Rho to (\d\d:\d\d) → (\d\d:\d\d) by hand/],
    ['fr', /« Ajouter une pause » de (\d\d:\d\d) à (\d\d:\d\d), puis remets Rho à (\d\d:\d\d) → (\d\d:\d\d) en le modifiant/],
  ] as const)('through “Add a break”, the break added, the entry dialog, until the edit it ends with is saved (%s)', async (language, steps) => {
    const { fixture, host, settle, tab, press, type, alert, wayOut } = await refusedUndo(language);
    const told = wayOut();
    expect(told?.replace(/\u00a0/g, ' ')).toMatch(steps);
    // Told once: the alert of the tab's other refusals does not say it again.
    expect(alert()).toContain(told);
    expect(tab().querySelectorAll(':scope > p-alert')).toHaveLength(1);
    const [, from, to, start, end] = steps.exec(told!.replace(/\u00a0/g, ' '))!;

    await press(tab(), 'day.pause.add');
    expect(wayOut()).toBe(told);
    const add = tab().querySelector('.pauses > .form:not(.pause-form)')!;
    await type(add, 'day.pause.from', from);
    await type(add, 'day.pause.to', to);
    await press(add, 'day.pause.addSubmit');
    expect(tab().querySelector('.pauses > .form:not(.pause-form)')).toBeNull();
    expect(wayOut()).toBe(told);

    // Its steps are read in the entry dialog too, which covers the tab.
    await press(tab(), 'day.add');
    expect(host.querySelector('app-entry-dialog .way-out')?.textContent?.trim()).toBe(told);
    await press(host.querySelector('app-entry-dialog')!, 'day.cancel');
    expect(wayOut()).toBe(told);

    const row = [...tab().querySelectorAll('.groups .row')].find((r) => r.querySelector('.name')?.textContent?.trim() === 'Rho')!;
    row.querySelector<HTMLButtonElement>('.tool.edit')!.click();
    await settle();
    const form = tab().querySelector('.groups .form')!;
    await type(form, 'day.editStart', start);
    await type(form, 'day.editEnd', end);
    await press(form, 'day.save');
    expect(tab().querySelector('.groups .form')).toBeNull();
    expect(wayOut()).toBeNull();
    expect(alert()).toBeNull();
    fixture.destroy();
  }, 20_000);

  it('goes when dismissed, and does not come back with the next form', async () => {
    const { fixture, tab, press, alert, wayOut } = await refusedUndo('en');
    expect(wayOut()).not.toBeNull();
    await press(tab().querySelector(':scope > p-alert.way-out')!, 'settings.dismiss');
    expect(wayOut()).toBeNull();
    expect(alert()).toBeNull();
    await press(tab(), 'day.pause.add');
    expect(wayOut()).toBeNull();
    expect(tab().textContent).not.toContain('Undo would put Rho back');
    fixture.destroy();
  }, 20_000);
});
