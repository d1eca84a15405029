import { DOUBLE_CLICK_MS, guardDoubleClicks } from './double-click-guard';

/**
 * A small page whose controls change as the popover's do: Continue gives way to a Stop at its
 * place, Pause becomes Resume in place, a stepper's + and a checkbox's label stay as they are.
 */
function page(log: string[]): void {
  document.body.innerHTML = `
    <div id="view"><button id="continue" type="button"><span>Continue on Mon projet</span></button></div>
    <button id="toggle" type="button">Pause</button>
    <button id="plus" type="button" aria-label="More"><span>+</span></button>
    <label id="sound"><input id="box" type="checkbox"> Sound</label>`;
  document.querySelector('#continue')!.addEventListener('click', () => {
    log.push('continue');
    const stop = document.createElement('button');
    stop.id = 'stop';
    stop.textContent = 'Stop';
    stop.addEventListener('click', () => log.push('stop'));
    document.querySelector('#view')!.replaceChildren(stop);
  });
  const toggle = document.querySelector<HTMLButtonElement>('#toggle')!;
  toggle.addEventListener('click', () => {
    log.push(toggle.textContent!);
    toggle.textContent = toggle.textContent === 'Pause' ? 'Resume' : 'Pause';
  });
  document.querySelector('#plus')!.addEventListener('click', () => log.push('plus'));
  document.querySelector('#box')!.addEventListener('click', () => log.push('box'));
  document.addEventListener('dblclick', () => log.push('dblclick'));
}

/** A click of the main button: ms after the one before, at a point, on what lies there then, counted by the engine. */
interface Click {
  after: number;
  on: string;
  x?: number;
  detail?: number;
}

function click({ on, x = 100, detail = 1 }: Click): void {
  const target = document.querySelector(on)!;
  const at = { bubbles: true, cancelable: true, composed: true, clientX: x, clientY: 200, button: 0 };
  target.dispatchEvent(new PointerEvent('pointerdown', at));
  target.dispatchEvent(new MouseEvent('click', { ...at, detail }));
  if (detail === 2) target.dispatchEvent(new MouseEvent('dblclick', { ...at, detail }));
}

describe('guardDoubleClicks', () => {
  let unguard: () => void;
  beforeEach(() => {
    vi.useFakeTimers();
    unguard = guardDoubleClicks(document);
  });
  afterEach(() => {
    unguard();
    vi.useRealTimers();
    document.body.replaceChildren();
  });

  const run = (clicks: Click[]): string[] => {
    const log: string[] = [];
    page(log);
    for (const c of clicks) {
      vi.advanceTimersByTime(c.after);
      click(c);
    }
    return log;
  };

  it.each<[string, Click[], string[]]>([
    ['the Stop that took Continue’s place, clicked 120 ms after', [{ after: 0, on: '#continue' }, { after: 120, on: '#stop' }], ['continue']],
    ['the same, its dblclick included', [{ after: 0, on: '#continue' }, { after: 300, on: '#stop', detail: 2 }], ['continue']],
    ['a third quick click on that Stop', [{ after: 0, on: '#continue' }, { after: 150, on: '#stop' }, { after: 150, on: '#stop' }], ['continue']],
    ['Pause turned Resume in place', [{ after: 0, on: '#toggle' }, { after: 200, on: '#toggle' }], ['Pause']],
    // The engine counts by the desktop's own double-click time, which may be longer than GTK's default.
    ['a pair the engine counts, past 400 ms', [{ after: 0, on: '#toggle' }, { after: 600, on: '#toggle', detail: 2 }], ['Pause']],
  ])('swallows %s', (_, clicks, pressed) => {
    expect(run(clicks)).toEqual(pressed);
  });

  it.each<[string, Click[], string[]]>([
    ['two quick clicks on a stepper’s +', [{ after: 0, on: '#plus' }, { after: 100, on: '#plus', detail: 2 }], ['plus', 'plus', 'dblclick']],
    ['a checkbox’s label double-clicked (the click it passes on shares its press)', [{ after: 0, on: '#sound' }, { after: 100, on: '#sound' }], ['box', 'box']],
    ['the next click past the double-click time', [{ after: 0, on: '#continue' }, { after: DOUBLE_CLICK_MS + 1, on: '#stop' }], ['continue', 'stop']],
    ['a quick click 6 px away', [{ after: 0, on: '#toggle' }, { after: 100, on: '#toggle', x: 106 }], ['Pause', 'Resume']],
  ])('lets through %s', (_, clicks, pressed) => {
    expect(run(clicks)).toEqual(pressed);
    if (clicks[0].on === '#sound') expect(document.querySelector<HTMLInputElement>('#box')!.checked).toBe(false);
  });

  it.each<[string, string, number, boolean]>([
    ['a press on a button', '#toggle', 100, true],
    ['a press on the words inside one', '#plus span', 100, true],
    ['a press on a button past the double-click time', '#toggle', DOUBLE_CLICK_MS + 1, false],
    ['a press in a field, which selects its word', '#box', 100, false],
  ])('after %s, a selection is held back: %s', (_, on, after, prevented) => {
    page([]);
    const at = { bubbles: true, cancelable: true, button: 0 };
    document.querySelector(on)!.dispatchEvent(new PointerEvent('pointerdown', at));
    vi.advanceTimersByTime(after);
    // The engine starts it at the words nearest the press, anywhere in the page.
    const start = new Event('selectstart', { bubbles: true, cancelable: true });
    document.querySelector('#view')!.dispatchEvent(start);
    expect(start.defaultPrevented).toBe(prevented);
  });

  it('leaves alone a click given by a key right after a click', () => {
    const log = run([{ after: 0, on: '#continue' }]);
    vi.advanceTimersByTime(50);
    // Enter on the focused Stop: the engine clicks it without any press of the button.
    document.querySelector('#stop')!.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true, detail: 0 }));
    expect(log).toEqual(['continue', 'stop']);
  });
});
