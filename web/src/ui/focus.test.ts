import { focusControl, focusLost, lastInputWasKey, openerControl, trackInputModality, trackPressedControls } from './focus';

// What a test set going for the page's life, let go after it, with the page emptied.
let untrack: (() => void) | null = null;
afterEach(() => {
  untrack?.();
  untrack = null;
  document.body.replaceChildren();
});

describe('openerControl', () => {
  function page(): { add: HTMLButtonElement; name: HTMLInputElement } {
    document.body.innerHTML = '<button type="button" id="add"><span>Add</span></button><input id="name">';
    return { add: document.querySelector('#add')!, name: document.querySelector('#name')! };
  }

  it('names the button pressed with the pointer though it took no focus, until the focus moves elsewhere', () => {
    const { add, name } = page();
    untrack = trackPressedControls(document);
    add.firstElementChild!.dispatchEvent(new Event('pointerdown', { bubbles: true }));
    expect(document.activeElement).toBe(document.body);
    expect(openerControl()).toBe(add);
    name.focus();
    expect(openerControl()).toBe(name);
    name.remove();
    expect(openerControl()).toBeNull();
  });

  it('names the focused control when nothing is tracked, and nothing while the page holds the focus', () => {
    const { name } = page();
    expect(openerControl()).toBeNull();
    name.focus();
    expect(openerControl()).toBe(name);
  });
});

describe('focusControl', () => {
  const key = (k: string) => new KeyboardEvent('keydown', { key: k, bubbles: true });
  const press = () => new Event('pointerdown', { bubbles: true });
  // An arrow a roving group takes: it moves the focus itself and keeps the engine from scrolling.
  const taken = (k: string) => {
    const e = new KeyboardEvent('keydown', { key: k, bubbles: true, cancelable: true });
    e.preventDefault();
    return e;
  };

  // What came last before the focus moved, and whether the engine is asked to draw the ring.
  it.each([
    ['an arrow key a group took', [taken('ArrowDown')], true],
    ['a shortcut (Ctrl then comma)', [press(), key('Control'), key(',')], true],
    ['a click after a key', [key('Tab'), press()], false],
    ['Ctrl alone after a click', [press(), key('Control')], false],
    ['nothing yet', [], false],
  ] as const)('after %s, asks for the ring: %s', (_, events, ring) => {
    document.body.innerHTML = '<button type="button">Go</button>';
    const button = document.querySelector('button')!;
    const untrack = trackInputModality(document);
    for (const e of events) document.body.dispatchEvent(e);
    const focus = vi.spyOn(button, 'focus');
    focusControl(button);
    untrack();
    expect(focus).toHaveBeenCalledWith(ring ? { preventScroll: true, focusVisible: true } : { preventScroll: true });
    expect(document.activeElement).toBe(button);
  });

  // jsdom lays nothing out: each box says where it stands, as the engine would.
  function place(el: HTMLElement, box: { top: number; height: number; left?: number; width?: number }, scroll?: { height: number; width?: number }): void {
    el.getBoundingClientRect = () => {
      const left = box.left ?? 0;
      const width = box.width ?? 100;
      return { top: box.top, bottom: box.top + box.height, left, right: left + width, height: box.height, width, x: left, y: box.top, toJSON: () => ({}) } as DOMRect;
    };
    if (scroll) {
      Object.defineProperty(el, 'clientHeight', { value: box.height });
      Object.defineProperty(el, 'scrollHeight', { value: scroll.height });
      Object.defineProperty(el, 'clientWidth', { value: box.width ?? 100 });
      Object.defineProperty(el, 'scrollWidth', { value: scroll.width ?? box.width ?? 100 });
    }
  }

  it('scrolls only the panes around the control, as little as it takes: no box with hidden overflow, nothing under a dialog layer', () => {
    document.body.innerHTML = '<div id="under" style="overflow-y: auto"><div id="layer" style="position: fixed"><div id="frame" style="overflow: hidden">'
      + '<div id="pane" style="overflow-y: auto"><div id="chips" style="overflow-x: auto"><button type="button">Back</button></div></div></div></div></div>';
    const [under, layer, frame, pane, chips, button] = ['#under', '#layer', '#frame', '#pane', '#chips', 'button'].map((s) => document.querySelector<HTMLElement>(s)!);
    place(under, { top: 0, height: 400 }, { height: 800 });
    place(layer, { top: 0, height: 400 }, { height: 400 });
    place(frame, { top: 0, height: 400 }, { height: 440 });
    place(pane, { top: 0, height: 300 }, { height: 900 });
    place(chips, { top: 320, height: 30, width: 100 }, { height: 30, width: 300 });
    place(button, { top: 320, height: 24, left: 150, width: 40 });
    const focus = vi.spyOn(button, 'focus');

    focusControl(button);
    expect(document.activeElement).toBe(button);
    expect(focus).toHaveBeenCalledWith({ preventScroll: true });
    // Its foot and ring (4 px) at the pane's lower edge; its right edge and ring at the row's.
    expect([pane.scrollTop, chips.scrollLeft, frame.scrollTop, under.scrollTop]).toEqual([48, 94, 0, 0]);

    pane.scrollTop = 0;
    chips.scrollLeft = 0;
    focusControl(button, { preventScroll: true });
    expect([pane.scrollTop, chips.scrollLeft]).toEqual([0, 0]);
  });
});

describe('following the focus a key gave', () => {

  // A key pressed on a control, which holds the focus as it does when the user presses it.
  const keyOn = (target: HTMLElement, k: string, init: KeyboardEventInit = {}) => {
    target.focus();
    target.dispatchEvent(new KeyboardEvent('keydown', { key: k, bubbles: true, cancelable: true, ...init }));
  };

  function page(): Record<'button' | 'field' | 'area' | 'radio', HTMLElement> {
    document.body.innerHTML = '<div id="area" tabindex="0"><button type="button">Pause</button><input id="field">'
      + '<label><input type="radio" name="p"> One</label></div>';
    const area = document.querySelector<HTMLElement>('#area')!;
    return { area, button: area.querySelector('button')!, field: area.querySelector('#field')!, radio: area.querySelector('[type="radio"]')! };
  }

  // After Tab, what the user did next, and whether the view still follows the focus.
  it.each([
    ['nothing', () => undefined, true],
    ['the wheel', (p: ReturnType<typeof page>) => p.area.dispatchEvent(new WheelEvent('wheel', { deltaY: 120, bubbles: true })), false],
    ['a touchpad swipe', (p: ReturnType<typeof page>) => p.area.dispatchEvent(new Event('touchmove', { bubbles: true })), false],
    ['a press on the scrollbar', (p: ReturnType<typeof page>) => p.area.dispatchEvent(new Event('pointerdown', { bubbles: true })), false],
    ['PageDown on a button', (p: ReturnType<typeof page>) => keyOn(p.button, 'PageDown'), false],
    ['an arrow on a button', (p: ReturnType<typeof page>) => keyOn(p.button, 'ArrowDown'), false],
    ['Space on the scrolling area', (p: ReturnType<typeof page>) => keyOn(p.area, ' '), false],
    ['Space on a button, which presses it', (p: ReturnType<typeof page>) => keyOn(p.button, ' '), true],
    ['an arrow in a text field, which moves the caret', (p: ReturnType<typeof page>) => keyOn(p.field, 'ArrowDown'), true],
    ['an arrow on a radio, which chooses', (p: ReturnType<typeof page>) => keyOn(p.radio, 'ArrowDown'), true],
    ['an arrow a handler took', (p: ReturnType<typeof page>) => {
      p.button.addEventListener('keydown', (e) => e.preventDefault(), { once: true });
      keyOn(p.button, 'ArrowDown');
    }, true],
    ['an arrow that moved the focus', (p: ReturnType<typeof page>) => {
      p.button.addEventListener('keydown', () => p.field.focus(), { once: true });
      keyOn(p.button, 'ArrowRight');
    }, true],
    ['Ctrl+End, a shortcut', (p: ReturnType<typeof page>) => keyOn(p.button, 'End', { ctrlKey: true }), true],
  ] as const)('after %s, whether the view still follows the focus', (_, then, follows) => {
    const p = page();
    untrack = trackInputModality(document);
    p.button.focus();
    keyOn(p.button, 'Tab');
    then(p);
    expect(lastInputWasKey()).toBe(follows);
  });

});

describe('focusLost', () => {
  it('holds for a focused control made inert with what holds it, not for one beside it', () => {
    document.body.innerHTML = '<button type="button" id="retry">Retry</button><main><button type="button" id="pause">Pause</button></main>';
    document.querySelector<HTMLElement>('#pause')!.focus();
    expect(focusLost()).toBe(false);
    document.querySelector('main')!.setAttribute('inert', '');
    expect(focusLost()).toBe(true);
    document.querySelector<HTMLElement>('#retry')!.focus();
    expect(focusLost()).toBe(false);
  });
});
