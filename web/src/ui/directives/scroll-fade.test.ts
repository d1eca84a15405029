import { Component, signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { clearOfFade, ScrollFadeDirective } from './scroll-fade.directive';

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

@Component({
  imports: [ScrollFadeDirective],
  template: `<div pScrollFade><input aria-label="Name">@for (row of rows(); track row) { <p>{{ row }}</p> }</div>`,
})
class AreaHost {
  readonly rows = signal([1]);
}

// A 100 px area scrolling 300 px over a field 200 px down, laid out by hand (the test page lays out nothing).
describe('pScrollFade following the focused field', () => {
  async function setup() {
    const fixture = TestBed.createComponent(AreaHost);
    fixture.detectChanges();
    await fixture.whenStable();
    const area: HTMLElement = fixture.nativeElement.querySelector('[pScrollFade]');
    const field: HTMLInputElement = area.querySelector('input')!;
    let top = 0;
    Object.defineProperties(area, {
      scrollTop: { get: () => top, set: (v: number) => (top = Math.max(0, Math.min(300, v))), configurable: true },
      scrollHeight: { value: 400, configurable: true },
      clientHeight: { value: 100, configurable: true },
    });
    area.getBoundingClientRect = () => new DOMRect(0, 0, 300, 100);
    field.getBoundingClientRect = () => new DOMRect(0, 200 - top, 100, 20);
    const tick = async () => {
      fixture.componentInstance.rows.update((rows) => [...rows, rows.length + 1]);
      fixture.detectChanges();
      await fixture.whenStable();
      await new Promise((resolve) => setTimeout(resolve));
    };
    return { area, field, tick, scrolled: () => top, scrollTo: (v: number) => (top = v) };
  }

  it('brings the field the keys focused clear of the fading foot', async () => {
    const { field, scrolled } = await setup();
    field.focus();
    expect(scrolled()).toBe(148);
  });

  // The user's own scroll, then a change inside (a tick of the clock) before the engine told of the
  // scroll: a busy machine gives both one scroll event, which must not pass for the area's own.
  it.each([
    ['the wheel', (area: HTMLElement) => area.dispatchEvent(new WheelEvent('wheel', { deltaY: -300, bubbles: true }))],
    ['a touchpad swipe', (area: HTMLElement) => area.dispatchEvent(new Event('touchmove', { bubbles: true }))],
    ['a press on the scrollbar', (area: HTMLElement) => area.dispatchEvent(new Event('pointerdown', { bubbles: true }))],
  ])('after %s, nothing scrolls the area back by itself', async (_, gesture) => {
    const { area, field, tick, scrolled, scrollTo } = await setup();
    field.focus();
    area.dispatchEvent(new Event('scroll'));
    gesture(area);
    scrollTo(0);
    await tick();
    area.dispatchEvent(new Event('scroll'));
    document.dispatchEvent(new Event('pointerup'));
    await tick();
    expect(scrolled()).toBe(0);
  });
});
