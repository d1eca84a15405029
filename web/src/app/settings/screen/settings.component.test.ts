import { TestBed } from '@angular/core/testing';
import { pause, settled, until } from '../../../testing/settled';
import { PendroApi } from '../../bridge/pendro-api';
import { PREVIEW_SCENARIO, providePendro } from '../../bridge/providers';
import { PreviewApi } from '../../preview/preview-api';
import { ScreenService } from '../../services/screen.service';
import { StopwatchStore } from '../../stores/stopwatch-store';
import { WeekStore } from '../stores';
import { SettingsComponent } from './settings.component';
import { SettingsScreenLoader } from './settings-screen-loader';

async function openScreen(scenario = 'day') {
  localStorage.setItem('pendro:lang', 'en');
  TestBed.configureTestingModule({ providers: [providePendro(), { provide: PREVIEW_SCENARIO, useValue: scenario }] });
  const screen = TestBed.inject(ScreenService);
  const api = TestBed.inject(PendroApi) as PreviewApi;
  await settled();
  const fixture = TestBed.createComponent(SettingsComponent);
  await fixture.whenStable();
  const selected = () => fixture.nativeElement.querySelector('[role="tab"][aria-selected="true"]')?.id;
  const press = (init: KeyboardEventInit) => document.dispatchEvent(new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init }));
  return { screen, api, fixture, selected, press };
}

describe('settings screen', () => {
  afterEach(() => {
    TestBed.resetTestingModule();
    localStorage.clear();
  });

  it('has its code loaded with the data, before the window grows into it', async () => {
    TestBed.configureTestingModule({ providers: [providePendro(), { provide: PREVIEW_SCENARIO, useValue: 'day' }] });
    const loader = TestBed.inject(SettingsScreenLoader);
    const screen = TestBed.inject(ScreenService);
    await screen.openSettings(false, 'day');
    expect(screen.screen()).toBe('settings');
    expect(loader.component()).toBe(SettingsComponent);
  });

  it('follows the open-tab event for the allowed tabs, the same tab again included', async () => {
    const { api, fixture, selected } = await openScreen();
    expect(selected()).toBe('settings-tab-day');
    api.requestTab('stats');
    await fixture.whenStable();
    expect(selected()).toBe('settings-tab-day');
    api.requestTab('week');
    await fixture.whenStable();
    expect(selected()).toBe('settings-tab-week');
    (fixture.nativeElement.querySelector('#settings-tab-day') as HTMLButtonElement).click();
    await fixture.whenStable();
    api.requestTab('week');
    await fixture.whenStable();
    expect(selected()).toBe('settings-tab-week');
    fixture.destroy();
  });

  it('while quitting, Command+W does nothing and Escape cancels the question; then Escape goes back to the timer', async () => {
    const { api, fixture, screen, press } = await openScreen();
    const stopwatch = TestBed.inject(StopwatchStore);
    api.requestQuit();
    await fixture.whenStable();
    expect(fixture.nativeElement.querySelector('app-quit-dialog')).not.toBeNull();
    press({ key: 'w', metaKey: true });
    press({ key: 'w', ctrlKey: true });
    // Nothing is to happen: a fixed pause gives a wrong close its chance to show.
    await pause(50);
    expect([stopwatch.quitting(), screen.screen()]).toEqual([true, 'settings']);
    press({ key: 'Escape' });
    expect(stopwatch.quitting()).toBe(false);
    press({ key: 'Escape', repeat: true });
    // As above: a held Escape is to do nothing.
    await pause(50);
    expect(screen.screen()).toBe('settings');
    press({ key: 'Escape' });
    // The window shrinks back through its motion first.
    await until(() => expect(screen.screen()).toBe('chrono'));
    fixture.destroy();
  });

  it('asks at once, over the settings, about a project chosen in the tray while the lot runs', async () => {
    const { api, fixture, screen, press } = await openScreen('projects-picker-running');
    await screen.openSettings(false, 'general');
    const question = () => fixture.nativeElement.querySelector('app-project-switch-dialog') as HTMLElement | null;
    api.requestProjectSwitch(2);
    await until(async () => {
      await fixture.whenStable();
      expect(question()?.textContent).toContain('Stop the running lot?');
      expect(question()?.textContent).toContain('Application mobile');
    });
    expect(fixture.nativeElement.querySelector('.columns')).toBeNull();
    // Asked, the question holds the window: Command+W leaves it; Escape cancels it alone.
    press({ key: 'w', ctrlKey: true });
    // Nothing is to happen: a fixed pause gives a wrong close its chance to show.
    await pause(50);
    expect([screen.screen(), question() !== null]).toEqual(['settings', true]);
    press({ key: 'Escape' });
    await fixture.whenStable();
    expect([screen.screen(), question()]).toEqual(['settings', null]);
    expect(api.world.currentProjectId).toBe(1);

    api.requestProjectSwitch(2);
    const stop = await until(async () => {
      await fixture.whenStable();
      const button = question()?.querySelector<HTMLButtonElement>('p-button button');
      expect(button).toBeDefined();
      return button!;
    });
    stop.click();
    await until(() => expect(api.world.currentProjectId).toBe(2));
    await settled(fixture);
    expect([api.world.currentProjectId, api.world.status.state, question()]).toEqual([2, 'idle', null]);
    expect(screen.screen()).toBe('settings');
    fixture.destroy();
  });

  it('resets the stores when it goes, so the next opening reads afresh', async () => {
    const { fixture, selected } = await openScreen();
    (fixture.nativeElement.querySelector('#settings-tab-week') as HTMLButtonElement).click();
    await fixture.whenStable();
    expect(selected()).toBe('settings-tab-week');
    const week = TestBed.inject(WeekStore);
    await until(() => expect(week.loaded()).toBe(true));
    fixture.destroy();
    expect(week.loaded()).toBe(false);
  });
});
