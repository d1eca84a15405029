import { TestBed } from '@angular/core/testing';
import { settled } from '../../../../testing/settled';
import { PREVIEW_SCENARIO, providePendro } from '../../../bridge/providers';
import { SettingsComponent } from '../../screen/settings.component';

describe('the report dialog', () => {
  afterEach(() => {
    TestBed.resetTestingModule();
    document.body.replaceChildren();
    localStorage.clear();
  });

  it('forgets a failed send once cancelled: opened again, it shows the form alone', async () => {
    // The test page has no modal dialogs: one that opens and closes is enough here.
    const prototype = HTMLDialogElement.prototype as Partial<HTMLDialogElement>;
    prototype.showModal ??= function (this: HTMLDialogElement) {
      this.setAttribute('open', '');
    };
    prototype.close ??= function (this: HTMLDialogElement) {
      this.removeAttribute('open');
    };
    localStorage.setItem('pendro:lang', 'en');
    TestBed.configureTestingModule({ providers: [providePendro(), { provide: PREVIEW_SCENARIO, useValue: 'about-offline' }] });
    const fixture = TestBed.createComponent(SettingsComponent);
    document.body.append(fixture.nativeElement);
    const host = fixture.nativeElement as HTMLElement;
    const settle = () => settled(fixture);
    await settle();
    host.querySelector<HTMLButtonElement>('#settings-tab-about')!.click();
    await settle();
    const button = (within: Element, text: string) => [...within.querySelectorAll<HTMLButtonElement>('button')].find((b) => b.textContent?.trim() === text)!;
    const type = async (label: string, text: string) => {
      const field = [...host.querySelectorAll('app-report-dialog p-field')].find((f) => f.querySelector('label')?.textContent?.trim() === label)!;
      const input = field.querySelector<HTMLInputElement | HTMLTextAreaElement>('input, textarea')!;
      input.value = text;
      input.dispatchEvent(new Event('input'));
      await settle();
    };
    const dialog = host.querySelector('app-report-dialog')!;
    const offline = 'No connection: try again once online.';

    button(host.querySelector('app-about-tab')!, 'Report').click();
    await settle();
    await type('Title', 'The day tab forgets a break');
    await type('What you did, what you expected, what happened', 'I added a break at noon and it went away after a reload.');
    button(dialog, 'Send').click();
    await settle();
    expect(dialog.textContent).toContain(offline);

    button(dialog, 'Cancel').click();
    await settle();
    button(host.querySelector('app-about-tab')!, 'Report').click();
    await settle();
    expect(dialog.textContent).not.toContain(offline);
    fixture.destroy();
  });
});
