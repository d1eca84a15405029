import { TestBed } from '@angular/core/testing';
import { defaultSettings } from '../../../preview/demo-data';
import { SettingsStore } from '../../stores';
import { ShortcutsTabComponent } from './shortcuts-tab.component';

describe('shortcuts tab', () => {
  afterEach(() => {
    TestBed.resetTestingModule();
    localStorage.clear();
  });

  function createTab(language: 'en' | 'fr') {
    localStorage.setItem('pendro:lang', language);
    TestBed.configureTestingModule({
      providers: [{ provide: SettingsStore, useValue: { stale: () => false, set: () => undefined } }],
    });
    const fixture = TestBed.createComponent(ShortcutsTabComponent);
    const text = (selector: string) => (fixture.nativeElement.querySelector(selector) as HTMLElement | null)?.textContent?.trim() ?? null;
    const show = async (available: boolean | undefined, kept: 'left' | 'right' | null | undefined) => {
      fixture.componentRef.setInput('snapshot', { ...defaultSettings(), global_shortcuts_available: available, kept_super_key: kept });
      await fixture.whenStable();
      return { hint: text('.hint'), command: text('.path') };
    };
    return show;
  }

  it('says why the chord cannot work: no system-wide shortcut, or which Super key the desktop keeps, that the other works, and the way to free it', async () => {
    const show = createTab('en');
    const freeSuper = "gsettings set org.gnome.mutter overlay-key ''";
    const cases: [boolean | undefined, 'left' | 'right' | null | undefined, RegExp, string | null][] = [
      [undefined, undefined, /^Super\+K, then a key/, null],
      [true, null, /^Super\+K, then a key/, null],
      [false, undefined, /^Not available in this session/, null],
      [true, 'left', /^GNOME keeps the left Super key for its overview, so Super\+K typed with it does not reach Pendro; with the right Super key it does\..*free it .*terminal/, freeSuper],
      [undefined, 'left', /^GNOME keeps the left Super key/, freeSuper],
      [true, 'right', /^GNOME keeps the right Super key for its overview, so Super\+K typed with it does not reach Pendro; with the left Super key it does\./, freeSuper],
      // Without any system-wide shortcut, freeing Super would change nothing.
      [false, 'left', /^Not available in this session/, null],
    ];
    for (const [available, kept, hint, command] of cases) {
      expect(await show(available, kept), `available ${available}, kept ${kept}`).toEqual({ hint: expect.stringMatching(hint), command });
    }
  });

  it('says it in French too', async () => {
    const show = createTab('fr');
    expect(await show(true, 'left')).toEqual({
      hint: expect.stringMatching(/^GNOME garde la touche Super de gauche pour sa vue d’ensemble\u00a0: tapé avec elle, Super\+K n’arrive pas jusqu’à Pendro\u00a0; avec la touche Super de droite, si\./),
      command: "gsettings set org.gnome.mutter overlay-key ''",
    });
    expect((await show(true, 'right')).hint).toMatch(/^GNOME garde la touche Super de droite .* avec la touche Super de gauche, si\./);
  });
});
