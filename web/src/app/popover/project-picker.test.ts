import { TestBed } from '@angular/core/testing';
import { settled } from '../../testing/settled';
import { PREVIEW_SCENARIO, providePendro } from '../bridge/providers';
import { RootComponent } from './root.component';

describe('the project picker’s list', () => {
  afterEach(() => {
    TestBed.resetTestingModule();
    document.body.replaceChildren();
    localStorage.clear();
  });

  // Read from its texts, a row ran the name, the folder and the time into one another
  // ("Boutique ~/code/boutique 2 h 20"): it says the name and its time, then the folder.
  it.each([
    ['en', /^\S.*\S: \d+\u00a0h\u00a0\d\d$/],
    ['fr', /^\S.*\S\u00a0: \d+\u00a0h\u00a0\d\d$/],
  ] as const)('names each project with its time today, its folder told apart (%s)', async (language, form) => {
    localStorage.setItem('pendro:lang', language);
    TestBed.configureTestingModule({ providers: [providePendro(), { provide: PREVIEW_SCENARIO, useValue: 'projects-picker-running' }] });
    const fixture = TestBed.createComponent(RootComponent);
    document.body.append(fixture.nativeElement);
    fixture.autoDetectChanges();
    await settled(fixture);
    const root = fixture.nativeElement as HTMLElement;
    root.querySelector<HTMLButtonElement>('app-project-picker .trigger')!.click();
    await fixture.whenStable();
    const rows = [...root.querySelectorAll<HTMLElement>('[role="option"]')].filter((row) => !row.classList.contains('manage'));
    expect(rows.length).toBeGreaterThan(1);
    for (const row of rows) {
      const name = row.querySelector('.name')!.textContent!.trim();
      const said = row.getAttribute('aria-label') ?? '';
      expect(said).toMatch(form);
      expect(said.startsWith(name)).toBe(true);
      const told = document.getElementById(row.getAttribute('aria-describedby') ?? '')?.textContent?.trim();
      expect(told).toBeTruthy();
      expect(told).toBe(row.querySelector('.folder')!.textContent!.trim());
    }
    fixture.destroy();
  });
});
