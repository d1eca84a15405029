import { TestBed } from '@angular/core/testing';
import { openSettingsScreen } from '../../../testing/settings-screen';
import { CatalogStore, SettingsStore, WeekStore } from '../stores';

const LANGUAGES = ['en', 'fr'] as const;
const BUSY = { code: 'db_unavailable', message: 'occupée' };

/** The settings screen with a way to read the alerts that tell a text. */
async function openScreen(language: 'en' | 'fr', scenario: string) {
  const screen = await openSettingsScreen(language, scenario);
  const telling = (text: string) => [...screen.host.querySelectorAll('p-alert')].filter((a) => a.textContent?.includes(text));
  return { ...screen, telling };
}

describe('a busy database offers Retry wherever it shows, and its alert goes once the retry succeeds', () => {
  afterEach(() => {
    TestBed.resetTestingModule();
    document.body.replaceChildren();
    localStorage.clear();
  });

  /** Where the busy database shows, and the read it refused: at the tab's opening, or once the tab shows. */
  const CASES: [string, { scenario: string; tab: string; read: 'catalog' | 'dayReport' | 'weekReport'; when: 'opening' | 'shown' }][] = [
    ['the Projects tab opened on a locked database', { scenario: 'projects', tab: 'projects', read: 'catalog', when: 'opening' }],
    ['the Parent tasks tab, whose reload failed', { scenario: 'tasks', tab: 'tasks', read: 'catalog', when: 'shown' }],
    ['the Day tab, whose report could not be read', { scenario: 'day', tab: 'day', read: 'dayReport', when: 'opening' }],
    ['the Week tab, whose reload failed', { scenario: 'week', tab: 'week', read: 'weekReport', when: 'shown' }],
  ];

  it.each(CASES.flatMap(([name, c]) => LANGUAGES.map((language) => [name, language, c] as const)))('%s (%s)', async (_, language, c) => {
    const { api, fixture, t, openTab, press, telling, settle } = await openScreen(language, c.scenario);
    if (c.when === 'opening') {
      await openTab('general');
      if (c.read === 'catalog') TestBed.inject(CatalogStore).reset();
      vi.spyOn(api, c.read).mockRejectedValueOnce(BUSY);
      await openTab(c.tab);
    } else {
      await openTab(c.tab);
      vi.spyOn(api, c.read).mockRejectedValueOnce(BUSY);
      await (c.read === 'catalog' ? TestBed.inject(CatalogStore) : TestBed.inject(WeekStore)).load();
      await settle();
    }
    const busy = t('error.db_unavailable');
    expect(telling(busy)).toHaveLength(1);

    await press(telling(busy)[0], 'error.retry');
    expect(telling(busy)).toEqual([]);
    fixture.destroy();
  });
});

describe('a settings write still running when the tab changes', () => {
  afterEach(() => {
    TestBed.resetTestingModule();
    document.body.replaceChildren();
    localStorage.clear();
  });

  it.each(LANGUAGES)('tells its refusal on no other tab, nor on its own shown again (%s)', async (language) => {
    const { api, fixture, t, openTab, settle, telling } = await openScreen(language, 'settings-ai-off');
    let refuse!: (error: unknown) => void;
    vi.spyOn(api, 'setSetting').mockReturnValueOnce(new Promise((_, reject) => (refuse = reject)));
    const refusal = t('error.internal');

    await openTab('general');
    const writing = TestBed.inject(SettingsStore).set('launch_at_login', true);
    await openTab('shortcuts');
    refuse({ code: 'internal', message: 'refusé' });
    expect(await writing).toBe(false);
    await settle();
    expect(telling(refusal)).toEqual([]);
    await openTab('general');
    expect(telling(refusal)).toEqual([]);
    fixture.destroy();
  });
});
