import {
  DestroyRef,
  DOCUMENT,
  EnvironmentProviders,
  inject,
  InjectionToken,
  Injector,
  makeEnvironmentProviders,
  provideEnvironmentInitializer,
} from '@angular/core';
import { PreviewApi } from '../preview/preview-api';
import { previewScenario, Scenario, settingsTabOf } from '../preview/scenarios';
import { prepareStoreForScenario } from '../preview/store-scenario';
import { updaterPlayOf } from '../preview/updater-play';
import { browserMotion } from '../services/motion';
import { PermissionsIntro } from '../services/permissions-intro';
import { ProjectIntro } from '../services/project-intro';
import { watchPageVisibility } from '../services/page-visibility';
import { ProjectPicker } from '../services/project-picker';
import { PanelPreloader, ScreenService } from '../services/screen.service';
import { settingsPreloader } from '../settings/screen/preload';
import { Updater, UpdaterHost } from '../services/updater';
import { PAGE_CLOCK, StopwatchStore } from '../stores/stopwatch-store';
import { PendroApi } from './pendro-api';
import { ShellApi } from './shell-api';
import { findShell, shellAppVersion, shellCheckUpdate, shellInvoke, shellKeptFolders, shellRestart } from './shell-interface';

/** The preview scenario of the page (null inside the shell or without a known one). */
export const PREVIEW_SCENARIO = new InjectionToken<Scenario | null>('PREVIEW_SCENARIO', {
  providedIn: 'root',
  factory: () => previewScenario(globalThis.location?.search ?? '', findShell() !== null),
});

/** Whether the page runs inside the desktop shell. */
export const INSIDE_SHELL = new InjectionToken<boolean>('INSIDE_SHELL', {
  providedIn: 'root',
  factory: () => findShell() !== null,
});

/** Loads what a settings tab needs before the window grows. */
export const PANEL_PRELOADER = new InjectionToken<PanelPreloader>('PANEL_PRELOADER', {
  providedIn: 'root',
  factory: settingsPreloader,
});

function onDestroy(dispose: () => void): void {
  inject(DestroyRef).onDestroy(dispose);
}

const shellUpdaterHost: UpdaterHost = {
  appVersion: shellAppVersion,
  checkUpdate: shellCheckUpdate,
  keptFolders: shellKeptFolders,
  restart: shellRestart,
  log: (message) => shellInvoke('update_log', { message }),
  revealLog: async () => String(await shellInvoke('update_log_reveal')),
  now: () => Date.now(),
};

/**
 * The page's wiring: the bridge, then the stopwatch store, the picker, the project intro and
 * the screen service, each created once at start; the permissions intro and the updater on
 * first use.
 */
export function providePendro(): EnvironmentProviders {
  return makeEnvironmentProviders([
    {
      provide: PendroApi,
      useFactory: () => {
        const shell = findShell();
        if (shell) return new ShellApi(shell);
        return new PreviewApi(inject(PREVIEW_SCENARIO) ?? 'idle', inject(PAGE_CLOCK));
      },
    },
    {
      provide: StopwatchStore,
      useFactory: () => {
        const clock = inject(PAGE_CLOCK);
        const store = new StopwatchStore(inject(PendroApi), clock);
        const unwatch = watchPageVisibility(inject(DOCUMENT), (visible) => store.setVisible(visible));
        onDestroy(() => {
          unwatch();
          store.dispose();
        });
        void store.reload();
        const scenario = inject(PREVIEW_SCENARIO);
        if (scenario) prepareStoreForScenario(store, scenario, clock());
        return store;
      },
    },
    {
      provide: ProjectPicker,
      useFactory: () => {
        const injector = inject(Injector);
        const shown = () => (injector.get(ScreenService).screen() === 'settings' ? 'settings' : 'popover');
        const picker = new ProjectPicker(inject(PendroApi), inject(StopwatchStore), shown);
        onDestroy(() => picker.dispose());
        return picker;
      },
    },
    {
      provide: ProjectIntro,
      useFactory: () => {
        const injector = inject(Injector);
        const scenario = inject(PREVIEW_SCENARIO);
        const applies = inject(INSIDE_SHELL) || scenario === 'project-startup' || scenario === 'project-startup-site';
        const intro = new ProjectIntro(inject(PendroApi), inject(StopwatchStore), inject(ProjectPicker), applies, () =>
          injector.get(PermissionsIntro).visible(),
        );
        onDestroy(() => intro.dispose());
        return intro;
      },
    },
    {
      provide: ScreenService,
      useFactory: () => {
        const tab = settingsTabOf(inject(PREVIEW_SCENARIO));
        const screen = new ScreenService(inject(PendroApi), {
          preload: inject(PANEL_PRELOADER),
          closeAtStart: tab == null,
          motion: browserMotion,
        });
        onDestroy(() => screen.dispose());
        if (tab != null) void screen.openSettings(false, tab);
        return screen;
      },
    },
    {
      provide: PermissionsIntro,
      useFactory: () => {
        const injector = inject(Injector);
        const applies = inject(INSIDE_SHELL) || inject(PREVIEW_SCENARIO) === 'permissions';
        return new PermissionsIntro(inject(PendroApi), applies, () => void injector.get(ScreenService).openSettings(true, 'shortcuts'));
      },
    },
    {
      provide: Updater,
      useFactory: () => {
        const updater = new Updater(shellUpdaterHost, updaterPlayOf(inject(PREVIEW_SCENARIO)));
        onDestroy(() => updater.dispose());
        return updater;
      },
    },
    provideEnvironmentInitializer(() => {
      inject(PendroApi);
      inject(StopwatchStore);
      inject(ProjectPicker);
      inject(ProjectIntro);
      inject(ScreenService);
    }),
  ]);
}
