import { TestBed } from '@angular/core/testing';
import { pause, settled } from '../../../testing/settled';
import { PendroApi } from '../../bridge/pendro-api';
import { PREVIEW_SCENARIO, providePendro } from '../../bridge/providers';
import { PreviewApi } from '../../preview/preview-api';
import { EntryDialogComponent } from './entry-dialog.component';

function type(root: HTMLElement, label: string, value: string): void {
  const found = [...root.querySelectorAll('label')].find((l) => l.textContent?.trim() === label)!;
  const input = root.querySelector<HTMLInputElement>(`#${found.htmlFor}`)!;
  input.value = value;
  input.dispatchEvent(new Event('input'));
}

describe('entry dialog pressed twice', () => {
  afterEach(() => {
    TestBed.resetTestingModule();
    localStorage.clear();
  });

  // The preview answers each command in 80 ms: the second press comes while the day is read again
  // after the entry was added, the dialog still open with its Add live until then.
  it.each([100, 160])('Add pressed again %i ms later adds one entry and refuses nothing', async (gap) => {
    localStorage.setItem('pendro:lang', 'en');
    TestBed.configureTestingModule({ providers: [providePendro(), { provide: PREVIEW_SCENARIO, useValue: 'idle' }] });
    const api = TestBed.inject(PendroApi) as PreviewApi;
    await settled();
    const fixture = TestBed.createComponent(EntryDialogComponent);
    let closed = 0;
    fixture.componentInstance.closed.subscribe(() => closed++);
    await fixture.whenStable();
    const root: HTMLElement = fixture.nativeElement;
    type(root, 'Name', 'Réunion');
    type(root, 'Start', '06:00');
    type(root, 'End', '07:30');
    await fixture.whenStable();

    const add = root.querySelector<HTMLButtonElement>('.actions p-button:last-child button')!;
    add.click();
    // The gap itself is the case: the second press lands while the first one's answers are on their way.
    await pause(gap);
    add.click();
    await settled(fixture);

    const added = (await api.snapshot()).today.entries.filter((e) => e.end != null && e.end - e.start === 5400);
    expect({ added: added.length, closed, refusal: root.querySelector('[role="alert"]')?.textContent ?? null }).toEqual({
      added: 1, closed: 1, refusal: null,
    });
    fixture.destroy();
  });
});
