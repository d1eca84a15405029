import { TestBed } from '@angular/core/testing';
import { PendroApi } from '../../../bridge/pendro-api';
import { PREVIEW_SCENARIO, providePendro } from '../../../bridge/providers';
import { StatsStore } from '../../stores';
import { StatsTabComponent } from './stats-tab.component';

const wait = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

describe('stats tab export', () => {
  afterEach(() => {
    TestBed.resetTestingModule();
    localStorage.clear();
  });

  it('names the written file when no file manager could show it, wherever the download folder is', async () => {
    localStorage.setItem('pendro:lang', 'en');
    TestBed.configureTestingModule({ providers: [providePendro(), { provide: PREVIEW_SCENARIO, useValue: 'stats' }] });
    const path = '/home/camille/Exports/Pendro_2026-02-26_2026-03-27.csv';
    const api = TestBed.inject(PendroApi);
    api.exportPeriod = () => Promise.reject({ code: 'open_failed', message: "Le gestionnaire de fichiers n'a pas pu s'ouvrir.", path });
    await TestBed.inject(StatsStore).load();
    const fixture = TestBed.createComponent(StatsTabComponent);
    await fixture.whenStable();
    const root = fixture.nativeElement as HTMLElement;
    [...root.querySelectorAll('button')].find((b) => b.textContent?.trim() === 'CSV')!.click();
    await wait(0);
    await fixture.whenStable();
    expect(root.querySelector('[role="alert"]')?.textContent?.trim()).toBe(`Exported to ${path}, but no file manager could show it.`);
  });
});
