import { Type } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { settled, until } from '../../../testing/settled';
import { PendroApi } from '../../bridge/pendro-api';
import { PREVIEW_SCENARIO, providePendro } from '../../bridge/providers';
import { TEXTS_EN } from '../../i18n';
import { PreviewApi } from '../../preview/preview-api';
import { TEXTS_FR } from '../../i18n/texts.fr';
import { SettingsComponent } from '../screen/settings.component';
import { CatalogStore } from '../stores';
import { ParentsTabComponent } from './parents/parents-tab.component';
import { ProjectsTabComponent } from './projects/projects-tab.component';

interface Case {
  tab: Type<unknown>;
  scenario: string;
  /** The write the form sends, refused here. */
  write: 'createProject' | 'addBaseSubtask';
  opens: string;
  field: string;
  code: string;
}

const CASES: [string, Case][] = [
  ['the new project', { tab: ProjectsTabComponent, scenario: 'projects', write: 'createProject', opens: 'button.dashed', field: 'projects.name', code: 'invalid_project' }],
  ['the new base subtask', { tab: ParentsTabComponent, scenario: 'tasks', write: 'addBaseSubtask', opens: '[data-opens="add-base"]', field: 'tasks.newBase', code: 'name_taken' }],
];

/** A catalog tab alone on a preview scenario, its catalog loaded, attached to the document. */
async function mountTab(tab: Type<unknown>, scenario: string, language: 'en' | 'fr') {
  localStorage.setItem('pendro:lang', language);
  TestBed.configureTestingModule({ providers: [providePendro(), { provide: PREVIEW_SCENARIO, useValue: scenario }] });
  const api = TestBed.inject(PendroApi) as PreviewApi;
  const store = TestBed.inject(CatalogStore);
  await store.load();
  const fixture = TestBed.createComponent(tab);
  document.body.append(fixture.nativeElement);
  const host = fixture.nativeElement as HTMLElement;
  const settle = () => settled(fixture);
  await settle();
  return { api, store, fixture, host, settle };
}

describe('a refused form of the catalog tabs', () => {
  afterEach(() => {
    TestBed.resetTestingModule();
    document.body.replaceChildren();
    localStorage.clear();
  });

  it.each(CASES.flatMap(([name, c]) => [[name, 'Cancel', c], [name, 'another name', c]] as [string, string, Case][]))(
    '%s: its refusal goes with %s',
    async (_, then, c) => {
      const { api, fixture, host, settle } = await mountTab(c.tab, c.scenario, 'en');
      const type = async (text: string) => {
        const field = [...host.querySelectorAll('p-field')].find((f) => f.querySelector('label')?.textContent?.trim() === TEXTS_EN[c.field]);
        const input = field!.querySelector('input')!;
        input.value = text;
        input.dispatchEvent(new Event('input'));
        await settle();
      };
      const press = async (label: string) => {
        [...host.querySelectorAll<HTMLButtonElement>('.form button')].find((b) => b.textContent?.trim() === label)!.click();
        await settle();
      };
      const refusal = TEXTS_EN[`error.${c.code}`];
      vi.spyOn(api, c.write).mockRejectedValue({ code: c.code, message: 'refusé' });

      host.querySelector<HTMLButtonElement>(c.opens)!.click();
      await settle();
      await type('Relecture');
      await press(c.write === 'createProject' ? 'Save' : 'Add');
      expect(host.textContent).toContain(refusal);

      if (then === 'Cancel') await press('Cancel');
      else await type('Lecture');
      expect(host.textContent).not.toContain(refusal);
      fixture.destroy();
    },
  );
});

describe('the Projects and Parent tasks tabs share a store, not their refusals', () => {
  afterEach(() => {
    TestBed.resetTestingModule();
    document.body.replaceChildren();
    localStorage.clear();
  });

  const TABS = { projects: 'tasks', tasks: 'projects' } as const;
  it.each(
    (['en', 'fr'] as const).flatMap((language) => [
      ['projects', language, CASES[0][1]],
      ['tasks', language, CASES[1][1]],
    ]) as ['projects' | 'tasks', 'en' | 'fr', Case][],
  )('a refused form of %s (%s) shows in its tab only, and goes when the tab is left', async (source, language, c) => {
    localStorage.setItem('pendro:lang', language);
    const t = (key: string) => (language === 'en' ? TEXTS_EN : TEXTS_FR)[key];
    TestBed.configureTestingModule({ providers: [providePendro(), { provide: PREVIEW_SCENARIO, useValue: c.scenario }] });
    const api = TestBed.inject(PendroApi) as PreviewApi;
    const store = TestBed.inject(CatalogStore);
    await settled();
    const fixture = TestBed.createComponent(SettingsComponent);
    document.body.append(fixture.nativeElement);
    const host = fixture.nativeElement as HTMLElement;
    const settle = () => settled(fixture);
    const tab = async (id: string) => {
      host.querySelector<HTMLButtonElement>(`#settings-tab-${id}`)!.click();
      await settle();
    };
    const refusal = t(`error.${c.code}`);
    const told = () => [...host.querySelectorAll('p-alert')].filter((a) => a.textContent?.includes(refusal)).length;
    vi.spyOn(api, c.write).mockRejectedValue({ code: c.code, message: 'refusé' });

    await settle();
    await tab(source);
    await until(() => expect(host.querySelector(c.opens)).not.toBeNull());
    host.querySelector<HTMLButtonElement>(c.opens)!.click();
    await settle();
    const field = [...host.querySelectorAll('p-field')].find((f) => f.querySelector('label')?.textContent?.trim() === t(c.field));
    const input = field!.querySelector('input')!;
    input.value = 'Relecture';
    input.dispatchEvent(new Event('input'));
    await settle();
    const send = [...host.querySelectorAll<HTMLButtonElement>('.form button')].find((b) => b.textContent?.trim() === t(c.write === 'createProject' ? 'day.save' : 'tasks.add'));
    send!.click();
    await settle();
    expect(told()).toBe(1);

    await tab(TABS[source]);
    expect(told()).toBe(0);
    await tab(source);
    expect(host.querySelector('.form')).toBeNull();
    expect(told()).toBe(0);
    expect(store.error()).toBeNull();
    fixture.destroy();
  });
});

describe('a refused press of the Projects tab shows beside the project pressed', () => {
  afterEach(() => {
    TestBed.resetTestingModule();
    document.body.replaceChildren();
    localStorage.clear();
  });

  it.each(['en', 'fr'] as const)('in its card while the project is drawn, else at the top of the tab (%s)', async (language) => {
    const t = (key: string) => (language === 'en' ? TEXTS_EN : TEXTS_FR)[key];
    const { api, store, fixture, host, settle } = await mountTab(ProjectsTabComponent, 'projects', language);
    vi.spyOn(api, 'useProject').mockRejectedValue({ code: 'project_not_found', message: 'introuvable' });
    const refusal = t('error.project_not_found');
    const alerts = () => [...host.querySelectorAll('p-alert')].filter((a) => a.textContent?.includes(refusal));

    const card = host.querySelector('[data-project="3"]')!;
    [...card.querySelectorAll<HTMLButtonElement>('.actions button')].find((b) => b.textContent?.trim() === t('projects.use'))!.click();
    await settle();
    expect(alerts().map((a) => a.closest('[data-project]')?.getAttribute('data-project'))).toEqual(['3']);

    // The project gone meanwhile, its refusal is still told, at the top.
    const catalog = await api.catalog();
    vi.spyOn(api, 'catalog').mockResolvedValue({ ...catalog, projects: catalog.projects.filter((p) => p.id !== 3) });
    await store.load();
    await settle();
    expect(alerts().map((a) => a.closest('[data-project]'))).toEqual([null]);
    fixture.destroy();
  });
});
