import type { Type } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { PendroApi } from '../app/bridge/pendro-api';
import { PREVIEW_SCENARIO, providePendro } from '../app/bridge/providers';
import { TEXTS_EN } from '../app/i18n';
import { TEXTS_FR } from '../app/i18n/texts.fr';
import { PreviewApi } from '../app/preview/preview-api';
import { SettingsComponent } from '../app/settings/screen/settings.component';
import { settled } from './settled';

export const TEXTS = { en: TEXTS_EN, fr: TEXTS_FR } as const;

/**
 * A screen of the page (the popover's root, the settings screen) on a preview scenario, its world
 * changed first by `prepare` when given, attached to the document (focus and scrolling need it),
 * with ways to settle and to press a button by its text. The caller resets the testing module and
 * empties the document after each test.
 */
export async function openPreviewScreen(component: Type<unknown>, language: 'en' | 'fr', scenario: string,
                                        prepare: (api: PreviewApi) => void = () => undefined) {
  localStorage.setItem('pendro:lang', language);
  TestBed.configureTestingModule({ providers: [providePendro(), { provide: PREVIEW_SCENARIO, useValue: scenario }] });
  const api = TestBed.inject(PendroApi) as PreviewApi;
  prepare(api);
  await settled();
  const fixture = TestBed.createComponent(component);
  document.body.append(fixture.nativeElement);
  const host = fixture.nativeElement as HTMLElement;
  const t = (key: string) => TEXTS[language][key];
  // What the screen loads lazily (the English release notes) is in before anything is looked at.
  const settle = () => settled(fixture);
  await settle();
  const press = async (within: Element, key: string) => {
    const button = [...within.querySelectorAll<HTMLButtonElement>('button')].find((b) => b.textContent?.trim() === t(key));
    expect(button, key).toBeDefined();
    button!.click();
    await settle();
  };
  return { api, fixture, host, t, settle, press };
}

/** The settings screen on a preview scenario, as openPreviewScreen gives it, with a way to change tabs. */
export async function openSettingsScreen(language: 'en' | 'fr', scenario: string, prepare?: (api: PreviewApi) => void) {
  const screen = await openPreviewScreen(SettingsComponent, language, scenario, prepare);
  const openTab = async (id: string) => {
    screen.host.querySelector<HTMLButtonElement>(`#settings-tab-${id}`)!.click();
    await screen.settle();
  };
  return { ...screen, openTab };
}
