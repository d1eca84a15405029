import { TestBed } from '@angular/core/testing';
import { openSettingsScreen } from '../../../testing/settings-screen';
import { until } from '../../../testing/settled';
import { ProjectPicker } from '../../services/project-picker';
import { StopwatchStore } from '../../stores/stopwatch-store';
import { SettingsStore, WeekStore } from '../stores';

const LANGUAGES = ['en', 'fr'] as const;

/** The settings screen over a running lot, with its band and its alerts to read. */
async function openScreen(language: 'en' | 'fr', scenario: string) {
  const screen = await openSettingsScreen(language, scenario);
  const stopwatch = TestBed.inject(StopwatchStore);
  const { host, openTab: tab } = screen;
  const band = () => host.querySelector('app-chrono-band')!;
  /** Every alert of the screen that tells this text. */
  const telling = (text: string) => [...host.querySelectorAll('p-alert')].filter((a) => a.textContent?.includes(text));
  return { ...screen, stopwatch, tab, band, telling };
}

describe('the settings screen tells a stopwatch refusal once, where it was asked', () => {
  afterEach(() => {
    TestBed.resetTestingModule();
    document.body.replaceChildren();
    localStorage.clear();
  });

  it.each(LANGUAGES)('the band’s refused Stop shows under the band only, over the Day tab too, and its Dismiss ends it (%s)', async (language) => {
    const { api, stopwatch, fixture, t, tab, press, band, telling } = await openScreen(language, 'day');
    vi.spyOn(api, 'stop').mockRejectedValue({ code: 'internal', message: 'arrêt impossible' });
    const refusal = t('error.internal');

    await tab('general');
    await press(band(), 'running.stop');
    expect(telling(refusal).map((a) => a.closest('app-chrono-band') !== null)).toEqual([true]);

    await tab('day');
    expect(telling(refusal).map((a) => a.closest('app-chrono-band') !== null)).toEqual([true]);
    await press(band().querySelector('p-alert')!, 'settings.dismiss');
    expect(telling(refusal)).toEqual([]);
    expect(stopwatch.error()).toBeNull();

    await tab('general');
    expect(telling(refusal)).toEqual([]);
    fixture.destroy();
  });

  it.each(LANGUAGES)('a relaunch refused in the Day tab shows there only, and goes with the tab (%s)', async (language) => {
    const { api, stopwatch, fixture, host, t, tab, telling } = await openScreen(language, 'day');
    vi.spyOn(api, 'switch').mockRejectedValue({ code: 'internal', message: 'relance impossible' });
    const refusal = t('error.internal');
    await tab('day');
    const relaunch = [...host.querySelectorAll<HTMLButtonElement>('app-day-tab button.tool')].find((b) => b.title.startsWith(t('day.relaunch').split('{lot}')[0]));
    relaunch!.click();
    await until(async () => {
      await fixture.whenStable();
      expect(telling(refusal).map((a) => a.closest('app-day-tab') !== null)).toEqual([true]);
    });

    await tab('general');
    expect(telling(refusal)).toEqual([]);
    expect(stopwatch.error()).toBeNull();
    await tab('day');
    expect(telling(refusal)).toEqual([]);
    fixture.destroy();
  });

  it.each(LANGUAGES)('a project switch answered in the settings and refused is told in the settings, not the popover (%s)', async (language) => {
    const { api, stopwatch, fixture, host, t, settle, press, telling } = await openScreen(language, 'projects-picker-running');
    const picker = TestBed.inject(ProjectPicker);
    const other = picker.projects().find((p) => !p.current)!;
    vi.spyOn(api, 'useProject').mockRejectedValue({ code: 'project_not_found', message: 'projet introuvable' });
    const refusal = t('error.project_not_found');

    api.requestProjectSwitch(other.id);
    await settle();
    await press(host.querySelector('app-project-switch-dialog')!, 'projectSwitch.confirm');
    expect(telling(refusal).length).toBe(1);
    expect(stopwatch.refusalFor('popover')).toBeNull();

    await press(telling(refusal)[0], 'settings.dismiss');
    expect(telling(refusal)).toEqual([]);
    expect(stopwatch.error()).toBeNull();
    fixture.destroy();
  });

  it.each(LANGUAGES)('a quit answered in the settings and refused is told there, and goes when the settings close (%s)', async (language) => {
    const { api, stopwatch, fixture, host, t, settle, press, telling } = await openScreen(language, 'day');
    vi.spyOn(api, 'quit').mockRejectedValue({ code: 'internal', message: 'arrêt impossible' });
    const refusal = t('error.internal');

    api.requestQuit();
    await settle();
    await press(host.querySelector('app-quit-dialog')!, 'quit.stop');
    expect(host.querySelector('app-quit-dialog')).toBeNull();
    expect(telling(refusal).length).toBe(1);
    expect(stopwatch.refusalFor('popover')).toBeNull();

    fixture.destroy();
    expect(stopwatch.error()).toBeNull();
  });

  it.each(LANGUAGES)('a refused setting is told above the tab that asked it, not above the next one (%s)', async (language) => {
    const { api, fixture, t, tab, telling } = await openScreen(language, 'running');
    vi.spyOn(api, 'setSetting').mockRejectedValue({ code: 'invalid_setting', message: 'réglage refusé' });
    const refusal = t('error.invalid_setting');
    await tab('general');
    await TestBed.inject(SettingsStore).set('rounding_minutes', '7');
    await fixture.whenStable();
    expect(telling(refusal).length).toBe(1);

    await tab('shortcuts');
    expect(telling(refusal)).toEqual([]);
    await tab('general');
    expect(telling(refusal)).toEqual([]);
    fixture.destroy();
  });

  it.each(LANGUAGES)('a failed copy of the week goes with the Week tab (%s)', async (language) => {
    const { api, fixture, host, t, tab, press, telling } = await openScreen(language, 'week');
    vi.spyOn(api, 'copyText').mockRejectedValue({ code: 'internal', message: 'copie impossible' });
    const refusal = t('error.internal');
    await tab('week');
    await until(() => expect(TestBed.inject(WeekStore).loaded()).toBe(true));
    await press(host.querySelector('app-week-tab')!, 'week.copy');
    expect(telling(refusal).length).toBe(1);

    await tab('day');
    await tab('week');
    expect(telling(refusal)).toEqual([]);
    fixture.destroy();
  });
});
