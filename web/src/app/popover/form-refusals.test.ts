import { TestBed } from '@angular/core/testing';
import { settled } from '../../testing/settled';
import { PendroApi } from '../bridge/pendro-api';
import { PREVIEW_SCENARIO, providePendro } from '../bridge/providers';
import { TEXTS_EN } from '../i18n';
import { TEXTS_FR } from '../i18n/texts.fr';
import { PreviewApi } from '../preview/preview-api';
import { RootComponent } from './root.component';

const TEXTS = { en: TEXTS_EN, fr: TEXTS_FR } as const;

/** The popover in a scenario and a language, with a way to type into its form and read what it says. */
async function openPopover(scenario: string, language: 'en' | 'fr') {
  localStorage.setItem('pendro:lang', language);
  TestBed.configureTestingModule({ providers: [providePendro(), { provide: PREVIEW_SCENARIO, useValue: scenario }] });
  const api = TestBed.inject(PendroApi) as PreviewApi;
  const fixture = TestBed.createComponent(RootComponent);
  document.body.append(fixture.nativeElement);
  fixture.autoDetectChanges();
  await settled(fixture);
  const root = fixture.nativeElement as HTMLElement;
  const t = (key: string) => TEXTS[language][key];
  const settle = () => settled(fixture);
  const field = (label: string) =>
    [...root.querySelectorAll('app-start-view p-field')].find((f) => f.querySelector('label')?.textContent?.trim() === t(label))!;
  const type = async (label: string, text: string) => {
    const input = field(label).querySelector('input')!;
    input.value = text;
    input.dispatchEvent(new Event('input'));
    await settle();
  };
  const submit = async () => {
    root.querySelector<HTMLButtonElement>('app-start-view p-button.submit button')!.click();
    await settle();
  };
  const errorUnder = (label: string) => field(label).querySelector('.error')?.textContent?.trim() ?? null;
  const banner = () => root.querySelector('app-error-banner')?.textContent?.trim() ?? null;
  const summary = () => root.querySelector('app-start-view .summary')?.textContent ?? '';
  return { api, fixture, root, t, settle, type, submit, errorUnder, banner, summary };
}

describe('a refusal of the start or switch form, while it holds', () => {
  afterEach(() => {
    TestBed.resetTestingModule();
    document.body.replaceChildren();
    localStorage.clear();
  });

  it.each(['en', 'fr'] as const)('the start form’s refusal under Start goes once another start is typed, valid or not (%s)', async (language) => {
    const { api, fixture, t, type, submit, errorUnder, summary } = await openPopover('idle', language);
    vi.spyOn(api, 'start').mockRejectedValueOnce({ code: 'too_old', message: 'trop ancien' });
    await type('start.parent.name', 'Relecture');
    await type('start.time.start', '11:00');
    await submit();
    expect(errorUnder('start.time.start')).toBe(t('error.too_old'));

    await type('start.time.start', '11:45');
    expect(errorUnder('start.time.start')).toBeNull();
    expect(summary()).toContain(t('start.summary.free'));

    await type('start.time.start', '15:30:20');
    expect(errorUnder('start.time.start')).toBe(t('start.time.badFormat'));
    expect(summary()).toContain(t('start.summary.badTime'));
    fixture.destroy();
  });

  it('a refusal told under Start is brought into view, its words and not only the field', async () => {
    const { api, fixture, root, t, type, submit } = await openPopover('idle', 'en');
    // The test page draws nothing, so it has no scrolling of its own to spy on.
    const scrolled = vi.fn();
    Element.prototype.scrollIntoView = scrolled;
    vi.spyOn(api, 'start').mockRejectedValueOnce({ code: 'too_old', message: 'trop ancien' });
    await type('start.parent.name', 'Relecture');
    await type('start.time.start', '11:00');
    await submit();
    const line = [...root.querySelectorAll('app-start-view p-field .error')].find((el) => el.textContent?.trim() === t('error.too_old'));
    expect(line).toBeDefined();
    expect(scrolled.mock.contexts).toContain(line);
    delete (Element.prototype as Partial<Element>).scrollIntoView;
    fixture.destroy();
  });

  it('the start form’s refusal stays while only a value it did not judge changes', async () => {
    const { api, fixture, t, type, submit, errorUnder } = await openPopover('idle', 'en');
    vi.spyOn(api, 'start').mockRejectedValueOnce({ code: 'too_old', message: 'trop ancien' });
    await type('start.parent.name', 'Relecture');
    await type('start.time.start', '11:00');
    await submit();
    await type('start.parent.name', 'Lecture');
    expect(errorUnder('start.time.start')).toBe(t('error.too_old'));
    fixture.destroy();
  });

  it.each(['en', 'fr'] as const)('the switch form’s banner goes with Cancel, and does not come back with the form (%s)', async (language) => {
    const { api, fixture, root, t, type, submit, banner, settle } = await openPopover('switching', language);
    vi.spyOn(api, 'switch').mockRejectedValueOnce({ code: 'overlap', message: 'chevauchement' });
    await type('start.parent.name', 'Relecture');
    await submit();
    expect(banner()).toBe(t('error.overlap'));

    const cancel = [...root.querySelectorAll<HTMLButtonElement>('app-start-view .submit-row button')].find((b) => b.textContent?.trim() === t('switch.cancel'))!;
    cancel.click();
    await settle();
    expect(root.querySelector('app-running-view')).not.toBeNull();
    expect(banner()).toBeNull();

    const switchButton = [...root.querySelectorAll<HTMLButtonElement>('app-running-view button')]
      .find((b) => b.closest('p-button')?.getAttribute('title') === t('running.switch'))!;
    switchButton.click();
    await settle();
    expect(root.querySelector('app-start-view')).not.toBeNull();
    expect(banner()).toBeNull();
    fixture.destroy();
  });
});
