import { openerControl, trackPressedControls } from './focus';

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
