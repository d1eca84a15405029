import { TestBed } from '@angular/core/testing';
import { defaultSettings } from '../../../preview/demo-data';
import { SettingsStore } from '../../stores';
import { ShortcutsTabComponent } from './shortcuts-tab.component';

describe('shortcuts tab', () => {
  afterEach(() => {
    TestBed.resetTestingModule();
    localStorage.clear();
  });

  it('says so when the session gives no system-wide shortcut, and only then', async () => {
    localStorage.setItem('pendro:lang', 'en');
    TestBed.configureTestingModule({
      providers: [{ provide: SettingsStore, useValue: { stale: () => false, set: () => undefined } }],
    });
    const fixture = TestBed.createComponent(ShortcutsTabComponent);
    const hint = () => (fixture.nativeElement.querySelector('.hint') as HTMLElement).textContent?.trim();
    const cases: [boolean | undefined, RegExp][] = [
      [undefined, /^Super\+K, then a key/],
      [true, /^Super\+K, then a key/],
      [false, /^Not available in this session/],
    ];
    for (const [available, text] of cases) {
      fixture.componentRef.setInput('snapshot', { ...defaultSettings(), global_shortcuts_available: available });
      await fixture.whenStable();
      expect(hint()).toMatch(text);
    }
  });
});
