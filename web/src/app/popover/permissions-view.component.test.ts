import { TestBed } from '@angular/core/testing';
import { pause, until } from '../../testing/settled';
import type { PendroApi } from '../bridge/pendro-api';
import { PreviewApi } from '../preview/preview-api';
import { PermissionsIntro } from '../services/permissions-intro';
import { uncaughtDuring } from '../../testing/uncaught';
import { PermissionsViewComponent } from './permissions-view.component';

const settle = async () => {
  for (let i = 0; i < 5; i++) await new Promise((resolve) => setTimeout(resolve, 0));
};

/** The first screen's steps, in a language (English unless told), in a page of their own. */
async function openView(language = 'en', api: PendroApi = new PreviewApi('permissions', () => Date.now(), 0)) {
  localStorage.setItem('pendro:lang', language);
  const intro = new PermissionsIntro(api, true, () => undefined);
  TestBed.configureTestingModule({ providers: [{ provide: PermissionsIntro, useValue: intro }] });
  const fixture = TestBed.createComponent(PermissionsViewComponent);
  document.body.append(fixture.nativeElement);
  await fixture.whenStable();
  const button = (name: string) =>
    [...(fixture.nativeElement as HTMLElement).querySelectorAll<HTMLButtonElement>('.step button')].find((b) => b.textContent?.trim() === name);
  return { fixture, button, intro };
}

describe('permissions view', () => {
  afterEach(() => {
    TestBed.resetTestingModule();
    localStorage.clear();
    document.body.replaceChildren();
  });

  it('a step done by its focused button: the button lets the focus go and is drawn without it before it goes, and the next step’s button takes it', async () => {
    const { fixture, button } = await openView();
    const allow = button('Allow')!;
    let drawnWhenLeft: boolean | null = null;
    allow.addEventListener('blur', () => (drawnWhenLeft = allow.isConnected));
    allow.focus();
    allow.click();
    await settle();
    await fixture.whenStable();
    expect(drawnWhenLeft).toBe(true);
    // Drawn once more without the focus, then taken away.
    expect(document.activeElement).not.toBe(allow);
    await until(async () => {
      await fixture.whenStable();
      expect(button('Allow')).toBeUndefined();
    });
    await until(() => expect(document.activeElement).toBe(button('Set')));
  });

  // A folder where the login entry goes: the switch is refused, and the first screen says so in the
  // General tab's words, naming the path; the step is not drawn as done and can be pressed again.
  it.each([
    ['en', 'Turn on', 'Launch at login can’t write its entry: /home/ana/.config/autostart/com.brovi.pendro.desktop is in the way. '
      + 'Move it elsewhere, then turn this on again.'],
    ['fr', 'Activer', 'Le lancement à la connexion ne peut pas écrire son entrée\u00a0: /home/ana/.config/autostart/com.brovi.pendro.desktop '
      + 'occupe sa place. Déplace-le ailleurs, puis réactive ce réglage.'],
  ])('“Open Pendro at login” refused (%s): “%s” tells why beside the step', async (language, action, expected) => {
    const path = '/home/ana/.config/autostart/com.brovi.pendro.desktop';
    const base = new PreviewApi('permissions', () => Date.now(), 0);
    let refuse = true;
    const api = Object.assign(Object.create(base) as PendroApi, {
      setSetting: (key: string, value: string | boolean) =>
        refuse ? Promise.reject({ code: 'autostart_blocked', message: 'occupe la place', path }) : base.setSetting(key, value),
    });
    const { fixture, button, intro } = await openView(language, api);
    const host = fixture.nativeElement as HTMLElement;
    // Under the update's offer, at a large text scale, the refusal falls below the fold: it is
    // scrolled into view, else the press would seem to do nothing.
    const scrolled: Element[] = [];
    Element.prototype.scrollIntoView ??= () => undefined;
    const scroll = vi.spyOn(Element.prototype, 'scrollIntoView').mockImplementation(function (this: Element) {
      scrolled.push(this);
    });
    button(action)!.click();
    await settle();
    await fixture.whenStable();
    const alert = host.querySelector('[data-step="login"] p-alert');
    expect(alert?.getAttribute('role')).toBe('alert');
    expect(scrolled).toContain(alert);
    scroll.mockRestore();
    expect(alert?.textContent?.trim()).toBe(expected);
    expect([intro.done().has('login'), host.querySelector('[data-step="login"]')?.classList.contains('done')]).toEqual([false, false]);
    // Pressed again once the path is cleared: done, and the refusal goes.
    refuse = false;
    button(action)!.click();
    await settle();
    await fixture.whenStable();
    expect(intro.done().has('login')).toBe(true);
    expect(host.querySelector('p-alert')).toBeNull();
  });

  it('a step done by its focused button while the first screen closes: nothing is done for the view gone, and no error', async () => {
    const { fixture, button } = await openView();
    const allow = button('Allow')!;
    const uncaught = await uncaughtDuring(async () => {
      allow.focus();
      allow.click();
      await until(() => expect(document.activeElement).not.toBe(allow));
      fixture.destroy();
      // Past the frame the step waits for, and its stand-in where no frame comes: a fixed pause, as
      // what it shows is that nothing goes wrong meanwhile.
      await pause(300);
    });
    expect(uncaught).toEqual([]);
  });
});
