import { TestBed } from '@angular/core/testing';
import { PREVIEW_SCENARIO, providePendro } from '../../bridge/providers';
import { SettingsComponent } from '../screen/settings.component';

const wait = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

describe('day tab reached from another tab', () => {
  afterEach(() => {
    TestBed.resetTestingModule();
    localStorage.clear();
  });

  it.each(['general', 'week', 'stats'])('shows today’s overview and summary after %s', async (first) => {
    localStorage.setItem('pendro:lang', 'en');
    // This scenario opens the settings on General: nothing reads the day before the tab shows.
    TestBed.configureTestingModule({ providers: [providePendro(), { provide: PREVIEW_SCENARIO, useValue: 'settings-ai-off' }] });
    await wait(300);
    const fixture = TestBed.createComponent(SettingsComponent);
    const host = fixture.nativeElement as HTMLElement;
    const tab = async (id: string) => {
      host.querySelector<HTMLButtonElement>(`#settings-tab-${id}`)!.click();
      await fixture.whenStable();
      await wait(400);
      await fixture.whenStable();
    };
    await fixture.whenStable();
    if (first !== 'general') await tab(first);
    await tab('day');
    const text = host.querySelector('app-day-tab')?.textContent ?? '';
    expect(host.querySelector('app-day-tab .overview')).not.toBeNull();
    expect(text).toMatch(/of 7 h · \d+ %/);
    expect(text).toContain('What you did');
    expect(text).toContain('Copy the summary');
    fixture.destroy();
  });
});
