import { TestBed } from '@angular/core/testing';
import { DEMO_HOME } from '../preview/demo-data';
import { openPreviewScreen } from '../../testing/settings-screen';
import { shownText } from '../../testing/shown-text';
import { RootComponent } from './root.component';

/** A folder typed with two spaces in a row: shown as it is stored, never with one. */
const SPACED = '~/my dir/with  spaces';

/** The popover on a scenario whose first project links the spaced folder, and whose running lot an assistant started there. */
function openPopover(language: 'en' | 'fr', scenario: string) {
  return openPreviewScreen(RootComponent, language, scenario, (api) => {
    api.world.projects[0].folders = [SPACED];
    const open = api.world.entries.find((e) => e.end === null);
    if (open) Object.assign(open, { source: 'claude-code', workdir: `${DEMO_HOME}/my dir/with  spaces/` });
  });
}

describe('a linked or working folder in the popover', () => {
  afterEach(() => {
    TestBed.resetTestingModule();
    localStorage.clear();
    document.body.replaceChildren();
  });

  it.each(['en', 'fr'] as const)('keeps its spaces on the launch line and in the project picker (%s)', async (language) => {
    const { host, settle } = await openPopover(language, 'projects-picker-running');
    const launch = host.querySelector('.launch span')!;
    expect(shownText(launch)).toMatch(/ · ~\/my dir\/with {2}spaces$/);

    host.querySelector<HTMLButtonElement>('app-project-picker .trigger')!.click();
    await settle();
    const folders = [...host.querySelectorAll('[role="option"] .folder')].map(shownText);
    expect(folders[0]).toBe(SPACED);
  });

  it.each(['en', 'fr'] as const)('keeps its spaces in the question of the day’s project (%s)', async (language) => {
    const { host } = await openPopover(language, 'project-startup');
    const folders = [...host.querySelectorAll('app-project-intro-view .choice .folder')].map(shownText);
    expect(folders[0]).toBe(SPACED);
  });
});
