import { clearOfFade } from './scroll-fade.directive';

// A 400 px area scrolling 300 px, edges fading over 24 px, 4 px kept for a ring.
describe('clearOfFade', () => {
  it.each([
    ['clear of both edges', 100, 130, 50, 0],
    ['under the end fade: forward just enough', 370, 390, 0, 18],
    ['under the end fade, fractional: a whole pixel more', 370.1, 390.1, 0, 19],
    ['under the end fade near the end: to the end, where nothing fades', 370, 390, 290, 10],
    ['at the very end: nothing fades, nothing to scroll', 380, 396, 300, 0],
    ['under the start fade: back just enough', 10, 30, 100, -18],
    ['under the start fade near the start: to the start', 10, 30, 10, -10],
    ['at the very start: nothing fades', 2, 22, 0, 0],
    ['hidden below the area: brought in clear of the fade', 500, 520, 0, 148],
  ])('%s', (_, start, end, offset, expected) => {
    expect(clearOfFade(start, end, 400, offset, 300)).toBe(expected);
  });
});
