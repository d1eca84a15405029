import type { Lot } from '../../bridge/wire';
import { TimelineEntry, timelineOf } from './timeline';

const DATE = '2026-03-28';
const at = (hhmm: string, date = DATE) => {
  const [y, mo, d] = date.split('-').map(Number);
  const [h, m] = hhmm.split(':').map(Number);
  return new Date(y, mo - 1, d, h, m).getTime() / 1000;
};
const lot = (id: number, parent: string | null = `P${id}`): Lot => ({
  id, parent_monday_id: parent, parent_label: parent ? `Parent ${id}` : null, subtask: 'Front', subtask_monday_id: null,
  name: parent ? null : `Lot ${id}`, parent_color: null,
});
const entry = (id: number, l: Lot, from: number, to: number | null): TimelineEntry => ({
  id, lot: l, start: from, end: to, seconds: to == null ? null : to - from,
});

describe('day timeline', () => {
  it('shows 09 to 18 by the hour when empty, and widens to whole hours with 2-hour ticks past 12 hours', () => {
    const empty = timelineOf([], DATE, at('12:00'));
    expect([empty.empty, empty.from, empty.to, empty.ticks.map((t) => t.label)]).toEqual([
      true, 9, 18, ['09', '10', '11', '12', '13', '14', '15', '16', '17', '18'],
    ]);
    const long = timelineOf([entry(1, lot(1), at('07:10'), at('20:50'))], DATE, at('21:00'));
    expect([long.from, long.to, long.ticks.map((t) => t.hour)]).toEqual([7, 21, [7, 9, 11, 13, 15, 17, 19, 21]]);
    const bar = long.bars[0];
    expect(bar.left).toBeCloseTo(((7 + 10 / 60 - 7) / 14) * 100);
    expect(bar.seconds).toBe(13 * 3600 + 40 * 60);
  });

  it('clips an entry begun before midnight and puts the now marker at the end of an open bar', () => {
    const line = timelineOf([entry(1, lot(1), at('23:30', '2026-03-27'), null)], DATE, at('01:00'));
    const bar = line.bars[0];
    expect([line.from, bar.left, bar.clippedStart, bar.open, bar.seconds]).toEqual([0, 0, true, true, 3600]);
    expect(line.nowLeft).toBeCloseTo((1 / 18) * 100);
  });

  it('folds two pieces of one lot into one bar without counting the gap, and stacks overlapping lots in lanes', () => {
    const a = lot(1);
    const folded = timelineOf([entry(1, a, at('09:00'), at('10:00')), entry(2, a, at('10:30'), at('11:00'))], DATE, at('12:00'), []);
    expect(folded.bars.map((b) => [b.id, b.seconds])).toEqual([[2, 5400]]);
    expect(folded.bars[0].width).toBeCloseTo((2 / 9) * 100);
    expect(folded.pauses).toEqual([]);

    const stacked = timelineOf([entry(1, lot(1), at('09:00'), at('11:00')), entry(2, lot(2), at('10:00'), at('12:00'))], DATE, at('12:00'));
    expect(stacked.bars.map((b) => [b.lane, b.lanes])).toEqual([[0, 2], [1, 2]]);
  });

  it('draws a break from 60 s only, and without break spans finds the gaps between bars', () => {
    const entries = [entry(1, lot(1), at('09:00'), at('10:00')), entry(2, lot(2), at('11:00'), at('12:00'))];
    const spans = [
      { before: 1, after: 2, from: at('10:00'), to: at('11:00') },
      { before: 7, after: 8, from: at('12:00'), to: at('12:00') + 59 },
    ];
    const given = timelineOf(entries, DATE, at('13:00'), spans);
    expect(given.pauses.map((p) => [p.key, p.seconds, p.wide])).toEqual([[1, 3600, true]]);
    expect(given.pauseSeconds).toBe(3600);

    const found = timelineOf(entries, DATE, at('13:00'));
    expect(found.pauses.map((p) => [p.key, p.seconds])).toEqual([[null, 3600]]);
    expect(found.legend.map((l) => l.key)).toEqual(['P1', 'P2']);
  });
});
