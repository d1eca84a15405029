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
    const show = async (available: boolean | undefined, kept: boolean | undefined) => {
      fixture.componentRef.setInput('snapshot', { ...defaultSettings(), global_shortcuts_available: available, super_key_kept_by_desktop: kept });
      await fixture.whenStable();
      return { hint: text('.hint'), command: text('.path') };
    };
    return show;
  }

  it('says why the chord cannot work: no system-wide shortcut, or Super kept by the desktop with the way to free it', async () => {
    const show = createTab('en');
    const freeSuper = "gsettings set org.gnome.mutter overlay-key ''";
    const cases: [boolean | undefined, boolean | undefined, RegExp, string | null][] = [
      [undefined, undefined, /^Super\+K, then a key/, null],
      [true, false, /^Super\+K, then a key/, null],
      [false, undefined, /^Not available in this session/, null],
      [true, true, /^GNOME keeps the Super key for its overview, so Super\+K does not reach Pendro\..*terminal/, freeSuper],
      [undefined, true, /^GNOME keeps the Super key/, freeSuper],
      // Without any system-wide shortcut, freeing Super would change nothing.
      [false, true, /^Not available in this session/, null],
    ];
    for (const [available, kept, hint, command] of cases) {
      expect(await show(available, kept), `available ${available}, kept ${kept}`).toEqual({ hint: expect.stringMatching(hint), command });
    }
  });

  it('says it in French too', async () => {
    const show = createTab('fr');
    expect(await show(true, true)).toEqual({
      hint: expect.stringMatching(/^GNOME garde la touche Super pour sa vue d’ensemble : Super\+K n’arrive pas jusqu’à Pendro\./),
      command: "gsettings set org.gnome.mutter overlay-key ''",
    });
  });
});
