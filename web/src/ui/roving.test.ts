import { rovingIndex, scrollEdges } from './roving';

describe('rovingIndex', () => {
  it.each([
    ['ArrowRight', 0, 3, 1], ['ArrowDown', 2, 3, 0], ['ArrowLeft', 0, 3, 2], ['ArrowUp', 1, 3, 0],
    ['Home', 2, 3, 0], ['End', 0, 3, 2], ['Enter', 0, 3, null], ['ArrowRight', 0, 0, null],
  ])('%s from %d of %d gives %s', (key, current, count, expected) => {
    expect(rovingIndex(key, current, count)).toBe(expected);
  });
});

describe('scrollEdges', () => {
  it.each([
    [0, 100, 100, { start: false, end: false }],
    [0, 101, 100, { start: false, end: false }],
    [50, 300, 100, { start: true, end: true }],
    [200, 300, 100, { start: true, end: false }],
    [0, 300, 100, { start: false, end: true }],
  ])('offset %d, size %d, client %d', (offset, size, client, expected) => {
    expect(scrollEdges(offset, size, client)).toEqual(expected);
  });
});
