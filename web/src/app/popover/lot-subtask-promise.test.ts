import { type ComponentFixture, TestBed } from '@angular/core/testing';
import { settled, until } from '../../testing/settled';
import { PendroApi } from '../bridge/pendro-api';
import { PREVIEW_SCENARIO, providePendro } from '../bridge/providers';
import type { Lot } from '../bridge/wire';
import { PreviewApi } from '../preview/preview-api';
import { EntryDialogComponent } from '../settings/day/entry-dialog.component';
import { PAGE_CLOCK, StopwatchStore } from '../stores/stopwatch-store';
import { StartViewComponent } from './start-view.component';

// What the start form, the switch form and the add-entry dialog promise about the subtask, against
// the lot the preview world then stores. Without a task ID the native side gives a lot no subtask
// unless one is named; with a task ID it gives the main subtask ("Front" in the demo).


interface Case {
  what: string;
  name: string;
  id: string;
  chip: string | null;
  /** The chips marked once the form is filled. */
  marked: string[];
  /** The subtask the form names, and the stored lot must have (null: none). */
  subtask: string | null;
}

const CASES: Case[] = [
  { what: 'a free name, nothing typed', name: 'Réunion client', id: '', chip: null, marked: [], subtask: null },
  { what: 'a free name and a picked chip', name: 'Réunion client', id: '', chip: 'Back', marked: ['Back'], subtask: 'Back' },
  { what: 'a task ID, nothing typed', name: '', id: '4821909999', chip: null, marked: ['Front'], subtask: 'Front' },
];

/** Today at 15:00, so that the dialog's span lies in the past and the quick ends on today. */
function afternoon(): number {
  const date = new Date();
  date.setHours(15, 0, 0, 0);
  return date.getTime();
}

async function setUp(scenario: string) {
  localStorage.setItem('pendro:lang', 'en');
  const now = afternoon();
  TestBed.configureTestingModule({
    providers: [providePendro(), { provide: PREVIEW_SCENARIO, useValue: scenario }, { provide: PAGE_CLOCK, useValue: () => now }],
  });
  const api = TestBed.inject(PendroApi) as PreviewApi;
  const store = TestBed.inject(StopwatchStore);
  // Watched from the start: a form asks for its subtask choices as soon as it opens.
  vi.spyOn(api, 'subtaskChoices');
  await settled();
  return { api, store };
}

function field(root: HTMLElement, label: string): HTMLInputElement {
  const found = [...root.querySelectorAll('label')].find((l) => l.textContent?.trim() === label);
  if (!found) throw new Error(`no field labelled ${label}`);
  return root.querySelector<HTMLInputElement>(`#${found.htmlFor}`)!;
}

function type(root: HTMLElement, label: string, value: string): void {
  const input = field(root, label);
  input.value = value;
  input.dispatchEvent(new Event('input'));
}

function chips(root: HTMLElement): HTMLButtonElement[] {
  return [...root.querySelectorAll<HTMLButtonElement>('[role="group"] p-chip button')];
}

const markedChips = (root: HTMLElement) => chips(root).filter((b) => b.getAttribute('aria-pressed') === 'true').map((b) => b.textContent!.trim());

async function fill(api: PreviewApi, root: HTMLElement, fixture: ComponentFixture<unknown>, c: Case): Promise<void> {
  type(root, 'Name', c.name);
  type(root, 'ID', c.id);
  // The subtask choices of the typed task ID are asked 300 ms after the last keystroke.
  await until(() => expect(api.subtaskChoices).toHaveBeenCalledWith(c.id || null));
  await settled(fixture);
  if (c.chip) chips(root).find((b) => b.textContent!.trim() === c.chip)!.click();
  await fixture.whenStable();
}

function expectLot(lot: Lot | undefined, c: Case): void {
  expect(lot).toBeDefined();
  expect([lot!.parent_monday_id, lot!.name, lot!.subtask]).toEqual([c.id || null, c.id ? null : c.name, c.subtask]);
}

describe('the subtask a lot form promises is the one stored', () => {
  afterEach(() => {
    TestBed.resetTestingModule();
    localStorage.clear();
  });

  for (const mode of ['start', 'switch'] as const) {
    it.each(CASES)(`${mode} form: $what`, async (c) => {
      const { api, store } = await setUp(mode === 'start' ? 'idle' : 'running');
      if (mode === 'switch') store.openSwitch();
      const fixture = TestBed.createComponent(StartViewComponent);
      fixture.componentRef.setInput('mode', mode);
      await fixture.whenStable();
      const root: HTMLElement = fixture.nativeElement;
      await fill(api, root, fixture, c);

      const parent = c.name || c.id;
      expect(markedChips(root)).toEqual(c.marked);
      expect(root.querySelector('.summary .target')!.textContent!.trim()).toBe(c.subtask ? `${parent}  ›  ${c.subtask}` : parent);

      fixture.componentInstance.submit();
      await settled(fixture);
      const snapshot = await api.snapshot();
      expect(snapshot.status.state).toBe('running');
      expectLot(snapshot.status.state === 'running' ? snapshot.status.lot : undefined, c);
      fixture.destroy();
    });
  }

  it.each(CASES)('add-entry dialog: $what', async (c) => {
    const { api } = await setUp('idle');
    const fixture = TestBed.createComponent(EntryDialogComponent);
    await fixture.whenStable();
    const root: HTMLElement = fixture.nativeElement;
    await fill(api, root, fixture, c);
    type(root, 'Start', '06:00');
    type(root, 'End', '07:30');
    await fixture.whenStable();

    const parent = c.name || c.id;
    expect(markedChips(root)).toEqual(c.marked);
    expect(root.querySelector('.preview')!.textContent!.trim()).toBe(`1\u00a0h\u00a030 added to ${c.subtask ? `${parent}, ${c.subtask}` : parent}`);
    // The hint that the main subtask is taken holds only for a task ID.
    expect(root.textContent).toContain(c.id ? 'the entry goes to the main one' : '');
    if (!c.id) expect(root.textContent).not.toContain('the entry goes to the main one');

    (fixture.componentInstance as unknown as { submit(): Promise<void> }).submit();
    await settled(fixture);
    const snapshot = await api.snapshot();
    const added = snapshot.today.entries.find((e) => e.end != null && e.end - e.start === 5400);
    expectLot(added?.lot, c);
    // The day's report counts it under the task ID and that subtask, or under the name.
    const report = await api.dayReport();
    if (c.id) expect(report.lines.find((l) => l.monday_id === c.id)?.subtasks).toEqual([[c.subtask, 5400]]);
    else expect(report.no_id.map((item) => item.name)).toContain(c.name);
    fixture.destroy();
  });
});
