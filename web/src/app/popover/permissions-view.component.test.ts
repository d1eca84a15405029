import { TestBed } from '@angular/core/testing';
import { PreviewApi } from '../preview/preview-api';
import { PermissionsIntro } from '../services/permissions-intro';
import { uncaughtDuring } from '../../testing/uncaught';
import { PermissionsViewComponent } from './permissions-view.component';

const settle = async () => {
  for (let i = 0; i < 5; i++) await new Promise((resolve) => setTimeout(resolve, 0));
};

/** The first screen's steps, in English, in a page of their own. */
async function openView() {
  localStorage.setItem('pendro:lang', 'en');
  const intro = new PermissionsIntro(new PreviewApi('permissions', () => Date.now(), 0), true, () => undefined);
  TestBed.configureTestingModule({ providers: [{ provide: PermissionsIntro, useValue: intro }] });
  const fixture = TestBed.createComponent(PermissionsViewComponent);
  document.body.append(fixture.nativeElement);
  await fixture.whenStable();
  const button = (name: string) =>
    [...(fixture.nativeElement as HTMLElement).querySelectorAll<HTMLButtonElement>('.step button')].find((b) => b.textContent?.trim() === name);
  return { fixture, button };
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
    await vi.waitFor(async () => {
      await fixture.whenStable();
      expect(button('Allow')).toBeUndefined();
    });
    await vi.waitFor(() => expect(document.activeElement).toBe(button('Set')));
  });

  it('a step done by its focused button while the first screen closes: nothing is done for the view gone, and no error', async () => {
    const { fixture, button } = await openView();
    const allow = button('Allow')!;
    const uncaught = await uncaughtDuring(async () => {
      allow.focus();
      allow.click();
      await vi.waitFor(() => expect(document.activeElement).not.toBe(allow));
      fixture.destroy();
      // Past the frame the step waits for, and its stand-in where no frame comes.
      await new Promise((resolve) => setTimeout(resolve, 300));
    });
    expect(uncaught).toEqual([]);
  });
});
