import { TestBed } from '@angular/core/testing';
import { PreviewApi } from '../../../preview/preview-api';
import { CatalogStore } from '../../stores';
import { shownText } from '../../../../testing/shown-text';
import { uncaughtDuring } from '../../../../testing/uncaught';
import { ProjectsTabComponent } from './projects-tab.component';

const settle = async () => {
  for (let i = 0; i < 5; i++) await new Promise((resolve) => setTimeout(resolve, 0));
};

/** The tab over the preview's projects, in `language`, on the page. */
async function shownTab(language: string) {
  localStorage.setItem('pendro:lang', language);
  const store = new CatalogStore(new PreviewApi('projects', () => Date.now(), 0), () => true);
  await store.load();
  TestBed.configureTestingModule({ providers: [{ provide: CatalogStore, useValue: store }] });
  const fixture = TestBed.createComponent(ProjectsTabComponent);
  document.body.append(fixture.nativeElement);
  await fixture.whenStable();
  return fixture;
}

describe('projects tab', () => {
  afterEach(() => {
    TestBed.resetTestingModule();
    localStorage.clear();
    document.body.replaceChildren();
  });

  // The button pressed goes with its action: the focus stays with the project, on what it has left.
  it.each([
    ['Use', 2, 'Make default'],
    ['Make default', 2, 'Use'],
    ['Archive', 3, 'Restore'],
    ['Restore', 4, 'Use'],
  ])('after “%s” on project %i, the focus is on its “%s”', async (action, id, next) => {
    const fixture = await shownTab('en');
    const button = (name: string) =>
      [...fixture.nativeElement.querySelectorAll(`[data-project="${id}"] button`)].find((b) => (b as HTMLElement).textContent?.trim() === name) as HTMLButtonElement;

    button(action).focus();
    button(action).click();
    await settle();
    await fixture.whenStable();
    expect(document.activeElement).toBe(button(next));
  });

  // A folder is stored as typed, two spaces in a row included, and the card shows it so.
  it.each(['en', 'fr'])('a project’s card shows its folders as stored (%s)', async (language) => {
    localStorage.setItem('pendro:lang', language);
    const api = new PreviewApi('projects', () => Date.now(), 0);
    api.world.projects[1].folders = ['~/my dir/with  spaces', '/srv/a  b'];
    const store = new CatalogStore(api, () => true);
    await store.load();
    TestBed.configureTestingModule({ providers: [{ provide: CatalogStore, useValue: store }] });
    const fixture = TestBed.createComponent(ProjectsTabComponent);
    document.body.append(fixture.nativeElement);
    await fixture.whenStable();
    const card = fixture.nativeElement.querySelector(`[data-project="${api.world.projects[1].id}"]`) as HTMLElement;
    expect(shownText(card.querySelector('.rules .folders')!)).toBe('~/my dir/with  spaces, /srv/a  b');
  });

  // A project refused for a name or a folder another project has: the form names that project and
  // what to change, in the page's language.
  it.each([
    ['en', 'boutique EN LIGNE', '', 'Another project is already called “Boutique en ligne” (names differing only in capitals count as one): pick another name, then save again.'],
    ['fr', 'boutique EN LIGNE', '', 'Un autre projet s’appelle déjà «\u00a0Boutique en ligne\u00a0» (les majuscules ne comptent pas)\u00a0: choisis un autre nom, puis enregistre à nouveau.'],
    ['en', 'Recherche', '~/code/boutique-api/', 'The folder ~/code/boutique-api is already linked to the project “Boutique en ligne”: remove it from this project’s folders, then save again. To keep it here instead, remove it from “Boutique en ligne” first (Edit on its card; this form closes), then fill this form in again.'],
    ['fr', 'Recherche', '~/code/boutique-api/', 'Le dossier ~/code/boutique-api est déjà lié au projet «\u00a0Boutique en ligne\u00a0»\u00a0: retire-le des dossiers de ce projet, puis enregistre à nouveau. Pour le garder ici, retire-le d’abord de «\u00a0Boutique en ligne\u00a0» (Modifier sur sa carte\u00a0; ce formulaire se ferme), puis remplis à nouveau ce formulaire.'],
  ])('a new project refused (%s, “%s”, “%s”) says what another project has', async (language, name, folders, expected) => {
    const fixture = await shownTab(language);
    (fixture.nativeElement.querySelector('button.dashed') as HTMLButtonElement).click();
    await fixture.whenStable();
    const form = fixture.nativeElement.querySelector('.form') as HTMLElement;
    const type = (field: HTMLInputElement | HTMLTextAreaElement, text: string) => {
      field.value = text;
      field.dispatchEvent(new Event('input'));
    };
    type(form.querySelector('input')!, name);
    type(form.querySelector('textarea')!, folders);
    await fixture.whenStable();
    const buttons = [...form.querySelectorAll('button')] as HTMLButtonElement[];
    buttons[buttons.length - 1].click();
    await settle();
    await fixture.whenStable();
    expect(shownText(form.querySelector('p-alert')!).trim()).toContain(expected);
  });

  // A folder refused as it is typed says how to write one that passes: "~" alone is no way out,
  // as "~code/app" starts with it.
  it.each([
    ['en', 'A folder is a full path (/home/…) or starts with ~/ (your home folder).'],
    ['fr', 'Un dossier est un chemin complet (/home/…) ou commence par ~/ (ton dossier personnel).'],
  ])('a folder typed “~code/app” is refused with the way to write it (%s)', async (language, expected) => {
    const fixture = await shownTab(language);
    (fixture.nativeElement.querySelector('button.dashed') as HTMLButtonElement).click();
    await fixture.whenStable();
    const form = fixture.nativeElement.querySelector('.form') as HTMLElement;
    const folders = form.querySelector('textarea')!;
    const field = folders.closest('p-field')!;
    for (const [text, refused] of [['~code/app', true], ['~/code/app', false]] as const) {
      folders.value = text;
      folders.dispatchEvent(new Event('input'));
      await fixture.whenStable();
      expect(field.querySelector('.error')?.textContent?.trim()).toBe(refused ? expected : undefined);
    }
  });

  // Left while "Use" or "Archive" is answered: the tab has no focus to give back, and says nothing in the console.
  it.each([['Use', 2], ['Archive', 3]])('“%s” on project %i answered once the tab is gone: no error', async (action, id) => {
    localStorage.setItem('pendro:lang', 'en');
    const store = new CatalogStore(new PreviewApi('projects', () => Date.now(), 0), () => true);
    await store.load();
    let answer!: (ok: boolean) => void;
    const answered = new Promise<boolean>((resolve) => (answer = resolve));
    vi.spyOn(store, 'useProject').mockReturnValue(answered);
    vi.spyOn(store, 'archiveProject').mockReturnValue(answered);
    TestBed.configureTestingModule({ providers: [{ provide: CatalogStore, useValue: store }] });
    const fixture = TestBed.createComponent(ProjectsTabComponent);
    document.body.append(fixture.nativeElement);
    await fixture.whenStable();
    const button = [...fixture.nativeElement.querySelectorAll(`[data-project="${id}"] button`)].find((b) => (b as HTMLElement).textContent?.trim() === action) as HTMLButtonElement;
    const uncaught = await uncaughtDuring(async () => {
      button.focus();
      button.click();
      fixture.destroy();
      answer(true);
      await settle();
    });
    expect(uncaught).toEqual([]);
  });
});
