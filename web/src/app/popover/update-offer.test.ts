import { TestBed } from '@angular/core/testing';
import type { UpdateRefusal } from '../bridge/shell-interface';
import { PREVIEW_SCENARIO, providePendro } from '../bridge/providers';
import { ScreenService } from '../services/screen.service';
import { Updater, UpdaterHost, UpdateStatus } from '../services/updater';
import { PopoverComponent } from './popover.component';

const never = () => Promise.reject(new Error('not in this test'));
const host: UpdaterHost = {
  appVersion: never, checkUpdate: never, keptFolders: never, restart: never, log: never, revealLog: never, now: () => Date.now(),
};

const refusal: UpdateRefusal = {
  code: 'update_folder_not_own', message: 'x', folder: '/home/ada/.local/opt/pendro', found: 'not_listed', path: 'bin/other-tool', movable: true,
};

async function popoverOffering(language: string, status: UpdateStatus, stagedCopy?: UpdateRefusal) {
  localStorage.setItem('pendro:lang', language);
  const updater = new Updater(host, { currentVersion: '1.1.1', checkedAgoMs: 0, status, logPath: '', stagedCopy });
  TestBed.configureTestingModule({
    providers: [providePendro(), { provide: PREVIEW_SCENARIO, useValue: 'idle' }, { provide: Updater, useValue: updater }],
  });
  const install = vi.spyOn(updater, 'install').mockResolvedValue();
  const open = vi.spyOn(TestBed.inject(ScreenService), 'openSettings').mockResolvedValue();
  const fixture = TestBed.createComponent(PopoverComponent);
  await fixture.whenStable();
  const offer = (fixture.nativeElement as HTMLElement).querySelector<HTMLElement>('p-alert.update');
  return { offer, button: offer?.querySelector('button') ?? null, install, open, fixture };
}

describe('the popover’s update offer', () => {
  afterEach(() => {
    TestBed.resetTestingModule();
    localStorage.clear();
  });

  it.each([
    ['en', 'Pendro 1.1.2 is available, but it can’t be installed from here.', 'See why'],
    ['fr', 'Pendro 1.1.2 est disponible, mais elle ne peut pas être installée d’ici.', 'Voir pourquoi'],
  ])('in %s, offers no Install the check knows is refused and leads to the Updates tab', async (language, text, action) => {
    const { offer, button, install, open } = await popoverOffering(language, {
      kind: 'available', version: '1.1.2', notes: [], date: null, declined: refusal,
    });
    expect(offer?.querySelector('.message')?.textContent?.trim()).toBe(text);
    expect(button?.textContent?.trim()).toBe(action);
    button!.click();
    expect(install).not.toHaveBeenCalled();
    expect(open).toHaveBeenCalledWith(true, 'updates');
  });

  it.each([
    ['en', 'Pendro couldn’t install the update; it keeps running on this version.', 'See why'],
    ['fr', 'Pendro n’a pas pu installer la mise à jour\u00a0; il continue sur cette version.', 'Voir pourquoi'],
  ])('in %s, an install refused only when it ran says so where it was asked for, and leads to the Updates tab', async (language, text, action) => {
    const { offer, button, open } = await popoverOffering(language, { kind: 'error', phase: 'install', message: 'x', code: refusal.code, refusal });
    expect(offer?.querySelector('.message')?.textContent?.trim()).toBe(text);
    expect(button?.textContent?.trim()).toBe(action);
    button!.click();
    expect(open).toHaveBeenCalledWith(true, 'updates');
  });

  it.each([
    ['en', 'Pendro couldn’t install the update, and its install folder isn’t in place: the Updates tab says where to put it back before you quit.'],
    ['fr', 'Pendro n’a pas pu installer la mise à jour, et son dossier d’installation n’est plus à sa place\u00a0: l’onglet Mises à jour dit où le remettre avant de quitter.'],
  ])('in %s, an install whose old folder could not go back never says it keeps running on this version', async (language, text) => {
    const { offer } = await popoverOffering(language, {
      kind: 'error', phase: 'install', message: 'x', code: 'update_swap_stranded', detail: '/opt/.pendro-update-Ab12Cd/old',
      installFolder: '/opt/pendro', place: 'empty',
    });
    expect(offer?.querySelector('.message')?.textContent?.trim()).toBe(text);
  });

  // Pendro runs from a copy in a staging folder: said whatever the feed says, never with an Install.
  it.each([
    ['en', 'empty', 'Pendro runs from a copy an interrupted update left, not from its install folder, and installs no update there: the Updates tab says how to put it back before you quit.'],
    ['fr', 'taken', 'Pendro tourne depuis une copie laissée par une mise à jour interrompue, pas depuis son dossier d’installation, et n’y installe aucune mise à jour\u00a0: l’onglet Mises à jour dit comment la remettre à sa place avant de quitter.'],
    ['en', 'installed', 'Pendro runs from a copy an interrupted update left, not from its install folder, and installs no update there: the Updates tab says what to do.'],
  ])('in %s, a copy in a staging folder (%s at its install folder) says so and leads to the Updates tab', async (language, place, text) => {
    const staged: UpdateRefusal = { code: 'update_in_staging', message: 'x', folder: '/opt/pendro', copy: '/opt/.pendro-update-Ab12Cd/old', place };
    for (const status of [{ kind: 'none' }, { kind: 'available', version: '1.1.2', notes: [], date: null, declined: staged }] as UpdateStatus[]) {
      const { offer, button, install, open } = await popoverOffering(language, status, staged);
      expect(offer?.querySelector('.message')?.textContent?.trim()).toBe(text);
      button!.click();
      expect(install).not.toHaveBeenCalled();
      expect(open).toHaveBeenCalledWith(true, 'updates');
      TestBed.resetTestingModule();
    }
  });

  it('offers its one-click Install when nothing stands in the way', async () => {
    const { offer, button, install, open } = await popoverOffering('en', { kind: 'available', version: '1.1.2', notes: [], date: null, declined: null });
    expect(offer?.querySelector('.message')?.textContent?.trim()).toBe('Pendro 1.1.2 is available. It installs in one click, and the app relaunches by itself.');
    button!.click();
    expect(install).toHaveBeenCalled();
    expect(open).not.toHaveBeenCalled();
  });
});
