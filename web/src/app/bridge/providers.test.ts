import { TestBed } from '@angular/core/testing';
import { until } from '../../testing/settled';
import { PreviewApi } from '../preview/preview-api';
import { ProjectPicker } from '../services/project-picker';
import { ScreenService } from '../services/screen.service';
import { StopwatchStore } from '../stores/stopwatch-store';
import { PendroApi } from './pendro-api';
import { PREVIEW_SCENARIO, providePendro } from './providers';
import { ShellApi } from './shell-api';

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('start-up wiring', () => {
  afterEach(() => {
    delete (globalThis as Record<string, unknown>)['__PENDRO__'];
    TestBed.resetTestingModule();
  });

  it('talks to the shell when it is injected, and asks for the first snapshot and the start-up close', async () => {
    const calls: string[] = [];
    (globalThis as Record<string, unknown>)['__PENDRO__'] = {
      invoke: (command: string) => {
        calls.push(command);
        return command === 'snapshot' ? new Promise(() => undefined) : Promise.resolve(null);
      },
      listen: () => Promise.resolve(() => undefined),
    };
    TestBed.configureTestingModule({ providers: [providePendro()] });
    TestBed.inject(StopwatchStore);
    expect(TestBed.inject(PendroApi)).toBeInstanceOf(ShellApi);
    expect(TestBed.inject(PREVIEW_SCENARIO)).toBeNull();
    await settle();
    expect(calls).toEqual(expect.arrayContaining(['snapshot', 'catalog', 'settings_snapshot', 'close_settings']));
    expect(calls.indexOf('snapshot')).toBeLessThan(calls.indexOf('catalog'));
  });

  it('runs the preview demo outside the shell, opening a settings scenario on its tab', async () => {
    TestBed.configureTestingModule({ providers: [providePendro(), { provide: PREVIEW_SCENARIO, useValue: 'week' }] });
    const api = TestBed.inject(PendroApi);
    expect(api).toBeInstanceOf(PreviewApi);
    const screen = TestBed.inject(ScreenService);
    expect((api as PreviewApi).recorded.closeSettingsCalls).toBe(0);
    // The demo opens its tab through the window's animation: wait for it rather than a fixed time,
    // which a loaded machine overruns.
    await until(() => expect([screen.screen(), screen.phase(), screen.entryTab()]).toEqual(['settings', 'expanded', 'week']));
    expect(TestBed.inject(ProjectPicker).projects().length).toBe(1);
  });
});
