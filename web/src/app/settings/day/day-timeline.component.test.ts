import { TestBed } from '@angular/core/testing';
import type { Lot, PauseSpan } from '../../bridge/wire';
import { DayTimelineComponent } from './day-timeline.component';
import type { TimelineEntry } from './timeline';

const DATE = '2026-03-28';
const at = (h: number, m = 0) => new Date(2026, 2, 28, h, m).getTime() / 1000;
const lot = (id: number): Lot => ({
  id, parent_monday_id: `48219${id}`, parent_label: `Parent ${id}`, subtask: 'Front', subtask_monday_id: null, name: null, parent_color: id,
});
const entry = (id: number, l: Lot, from: number, to: number): TimelineEntry => ({ id, lot: l, start: from, end: to, seconds: to - from });

describe('day timeline drawing', () => {
  afterEach(() => {
    TestBed.resetTestingModule();
    localStorage.clear();
  });

  it('draws every break over the bars, the one inside a paused and resumed lot included, and a click picks it', async () => {
    localStorage.setItem('pendro:lang', 'en');
    const a = lot(1);
    const b = lot(2);
    // a, paused 30 min and resumed (one bar over the break), then b after a 1-minute break that its
    // least width pushes into b's bar.
    const entries = [entry(1, a, at(9), at(10)), entry(2, a, at(10, 30), at(11)), entry(3, b, at(11, 1), at(12))];
    const spans: PauseSpan[] = [
      { before: 1, after: 2, from: at(10), to: at(10, 30) },
      { before: 2, after: 3, from: at(11), to: at(11, 1) },
    ];
    const fixture = TestBed.createComponent(DayTimelineComponent);
    fixture.componentRef.setInput('entries', entries);
    fixture.componentRef.setInput('date', DATE);
    fixture.componentRef.setInput('now', at(12));
    fixture.componentRef.setInput('pauseSpans', spans);
    const picked: number[] = [];
    fixture.componentInstance.pausePicked.subscribe((key) => picked.push(key));
    await fixture.whenStable();

    const track = (fixture.nativeElement as HTMLElement).querySelector('.track')!;
    const drawn = [...track.children].map((el) => (el.classList.contains('bar') ? 'bar' : el.classList.contains('pause') ? 'break' : 'other'));
    expect(drawn.filter((kind) => kind !== 'other')).toEqual(['bar', 'bar', 'break', 'break']);

    const breaks = [...track.querySelectorAll<HTMLButtonElement>('button.pause')];
    expect(breaks.map((el) => [el.title, el.tabIndex])).toEqual([
      ['Break 10:00 → 10:30, 0\u00a0h\u00a030: edit or delete', -1],
      ['Break 11:00 → 11:01, 0\u00a0h\u00a001: edit or delete', -1],
    ]);
    breaks.forEach((el) => el.click());
    expect(picked).toEqual([1, 2]);
    fixture.destroy();
  });
});
