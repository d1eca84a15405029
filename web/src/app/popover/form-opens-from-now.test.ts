import { TestBed } from '@angular/core/testing';
import { settled, until } from '../../testing/settled';
import { PendroApi } from '../bridge/pendro-api';
import { PREVIEW_SCENARIO, providePendro } from '../bridge/providers';
import { TEXTS_EN } from '../i18n';
import { PreviewApi } from '../preview/preview-api';
import { ScreenService } from '../services/screen.service';
import { PAGE_CLOCK } from '../stores/stopwatch-store';
import { RootComponent } from './root.component';

const t = (key: string) => TEXTS_EN[key];

/** Today at 11:14: the minute a Start field shows while nothing is typed in it. */
function elevenFourteen(): number {
  const date = new Date();
  date.setHours(11, 14, 0, 0);
  return date.getTime();
}

/** The popover in a scenario, driven as a user would: typing into fields and pressing buttons by their names. */
async function openPopover(scenario: string) {
  localStorage.setItem('pendro:lang', 'en');
  const now = elevenFourteen();
  TestBed.configureTestingModule({
    providers: [providePendro(), { provide: PREVIEW_SCENARIO, useValue: scenario }, { provide: PAGE_CLOCK, useValue: () => now }],
  });
  const fixture = TestBed.createComponent(RootComponent);
  document.body.append(fixture.nativeElement);
  fixture.autoDetectChanges();
  await settled(fixture);
  const root = fixture.nativeElement as HTMLElement;
  const settle = () => settled(fixture);
  const input = (label: string) =>
    [...root.querySelectorAll('app-start-view p-field')]
      .find((f) => f.querySelector('label')?.textContent?.trim() === t(label))!
      .querySelector('input')!;
  const type = async (label: string, text: string) => {
    const field = input(label);
    field.value = text;
    field.dispatchEvent(new Event('input'));
    await settle();
  };
  /** A button by its visible text or its accessible name. */
  const press = async (name: string, within = root) => {
    const button = [...within.querySelectorAll<HTMLButtonElement>('button')].find(
      (b) => (b.querySelector('.label') ?? b).textContent?.trim() === name || b.getAttribute('aria-label') === name || b.closest('p-button')?.getAttribute('title') === name,
    );
    if (!button) throw new Error(`no button ${name}`);
    button.click();
    await settle();
  };
  /** What the form shows and what its button would do. */
  const form = () => ({
    view: root.querySelector('app-start-view') ? 'form' : root.querySelector('app-running-view') ? 'running' : 'none',
    name: input('start.parent.name').value,
    start: input('start.time.start').value,
    end: input('start.time.end').value,
    submit: root.querySelector('app-start-view p-button.submit .label')?.textContent?.trim() ?? null,
  });
  /** Waits until the form shows what is wanted. */
  const shows = (wanted: ReturnType<typeof form>) =>
    until(async () => {
      await fixture.whenStable();
      expect(form()).toEqual(wanted);
    });
  return { api: TestBed.inject(PendroApi) as PreviewApi, fixture, root, type, press, form, shows };
}

describe('a form opened for another action, or after the lot changed, begins from now', () => {
  afterEach(() => {
    TestBed.resetTestingModule();
    document.body.replaceChildren();
    localStorage.clear();
  });

  it('a start typed in the switch form and cancelled is not offered again by the next Switch', async () => {
    const { fixture, type, press, shows } = await openPopover('running');
    await press(t('running.switch'));
    await type('start.time.start', '06:30');
    await press(t('switch.cancel'));
    await press(t('running.switch'));
    await shows({ view: 'form', name: '', start: '11:14', end: '', submit: t('switch.submit') });
    fixture.destroy();
  });

  it.each([
    { how: 'cancelled, then stopped from the running view', cancel: true },
    { how: 'left open and stopped from the more menu', cancel: false },
  ])('a lot and a start typed in the switch form, $how, are not the start form’s', async ({ cancel }) => {
    const { fixture, root, type, press, shows } = await openPopover('running');
    await press(t('running.switch'));
    await type('start.parent.name', 'Bar');
    await type('start.time.start', '10:00');
    if (cancel) {
      await press(t('switch.cancel'));
      await press(t('running.stop'));
    } else {
      await press(t('menu.more'));
      await press(t('menu.stop'), root.querySelector<HTMLElement>('app-more-menu')!);
    }
    await shows({ view: 'form', name: '', start: '11:14', end: '', submit: t('start.launch') });
    // With no lot named, Start cannot send the other form's lot.
    expect(root.querySelector('app-start-view p-button.submit button')!.getAttribute('aria-disabled')).toBe('true');
    fixture.destroy();
  });

  it('what the start form held is not the switch form’s once a recent lot was resumed', async () => {
    const { fixture, root, type, press, form, shows } = await openPopover('idle');
    await type('start.parent.name', 'Foo');
    await type('start.time.start', '09:00');
    await type('start.time.end', '18:30');
    expect(form().submit).toBe('Start until 18:30');
    root.querySelector<HTMLButtonElement>('app-start-view p-quick-resume button')!.click();
    await until(async () => {
      await fixture.whenStable();
      expect(root.querySelector('app-running-view')).not.toBeNull();
    });
    await press(t('running.switch'));
    await shows({ view: 'form', name: '', start: '11:14', end: '', submit: t('switch.submit') });
    fixture.destroy();
  });

  it('keeps what was typed while the lot stays the same: a refused start to mend, also back from the settings', async () => {
    const { api, fixture, root, type, press, shows } = await openPopover('idle');
    vi.spyOn(api, 'start').mockRejectedValueOnce({ code: 'too_old', message: 'trop ancien' });
    await type('start.parent.name', 'Foo');
    await type('start.time.start', '06:30');
    await press(t('start.launch'), root.querySelector<HTMLElement>('app-start-view .submit-row')!);
    const typed = { view: 'form', name: 'Foo', start: '06:30', end: '', submit: t('start.launch') };
    await shows(typed);
    const screen = TestBed.inject(ScreenService);
    await screen.openSettings(false, 'general');
    await fixture.whenStable();
    expect(root.querySelector('app-popover')).toBeNull();
    await screen.closeSettings();
    await settled(fixture);
    await shows(typed);
    // 06:30 is not the current time: the help says whose the start is.
    const timeHelp = [...root.querySelectorAll('app-start-view .block .help')].at(-1)?.textContent?.trim();
    expect(timeHelp).toBe(t('start.time.helpTyped'));
    fixture.destroy();
  });
});
