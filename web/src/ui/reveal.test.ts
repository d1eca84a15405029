import { focusControl, trackInputModality } from './focus';
import { trackKeyFocus } from './reveal';

// A pane 300 px high over 600 px of content, laid out by hand (the test page lays out nothing): a
// line of text at 30 px (30 high), the button given the focus back at `at`, a link after it at 560.
function pane(at: number): { pane: HTMLElement; button: HTMLButtonElement } {
  document.body.innerHTML = '<div id="pane" style="overflow-y: auto"><p>Breaks</p><button type="button">Add a forgotten entry</button>'
    + '<a href="#close">Close the day</a></div>';
  const box = document.querySelector<HTMLElement>('#pane')!;
  const rect = (top: number, height: number) => ({ top, bottom: top + height, left: 0, right: 200, height, width: 200, x: 0, y: top, toJSON: () => ({}) }) as DOMRect;
  const lay = (el: HTMLElement, top: number, height: number) => {
    el.getBoundingClientRect = () => rect(top - box.scrollTop, height);
    el.getClientRects = () => [rect(top - box.scrollTop, height)] as unknown as DOMRectList;
  };
  box.getBoundingClientRect = () => rect(0, 300);
  Object.defineProperty(box, 'clientHeight', { value: 300 });
  Object.defineProperty(box, 'scrollHeight', { value: 600 });
  lay(box.querySelector('p')!, 30, 30);
  lay(box.querySelector('button')!, at, 24);
  lay(box.querySelector('a')!, 560, 20);
  return { pane: box, button: box.querySelector('button')! };
}

describe('the focus given back after a key', () => {
  let untrack: (() => void)[] = [];
  afterEach(() => {
    for (const stop of untrack) stop();
    untrack = [];
    document.body.replaceChildren();
  });

  // The pane scrolled to 45 by the user, its top edge through the line at 30: where the button
  // stands in the content, and the scroll after Escape gave it the focus back.
  it.each([
    ['in view with its ring: nothing moves, the half line the user left included', 200, 45],
    ['its ring just at the lower edge: in view, nothing moves', 45 + 300 - 24 - 4, 45],
    ['its ring 3 px past the lower edge: brought in, and the half line at the top scrolled out', 45 + 300 - 24 - 1, 60],
    ['its foot out of view: just enough for it and its ring', 400, 400 + 24 + 4 - 300],
  ])('%s', (_, at, scrolled) => {
    const { pane: box, button } = pane(at);
    untrack = [trackInputModality(document), trackKeyFocus(document)];
    box.scrollTop = 45;
    document.body.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
    focusControl(button);
    expect(document.activeElement).toBe(button);
    expect(box.scrollTop).toBe(scrolled);
  });

  it('reached by Tab instead, where the engine may have scrolled: the half line at the top goes', () => {
    const { pane: box, button } = pane(200);
    untrack = [trackInputModality(document), trackKeyFocus(document)];
    box.scrollTop = 45;
    document.body.dispatchEvent(new KeyboardEvent('keydown', { key: 'Tab', bubbles: true }));
    button.focus();
    expect(box.scrollTop).toBe(60);
  });
});
