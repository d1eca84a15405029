import { focusControl, openerControl, trackInputModality, trackPressedControls } from './focus';

describe('openerControl', () => {
  let untrack: (() => void) | null = null;
  afterEach(() => {
    untrack?.();
    untrack = null;
    document.body.replaceChildren();
  });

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

  // What came last before the focus moved, and whether the engine is asked to draw the ring.
  it.each([
    ['an arrow key', [key('ArrowDown')], true],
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
    focusControl(button, { preventScroll: true });
    untrack();
    expect(focus).toHaveBeenCalledWith(ring ? { preventScroll: true, focusVisible: true } : { preventScroll: true });
    expect(document.activeElement).toBe(button);
  });
});
