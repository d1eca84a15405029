import { DOUBLE_CLICK_MS, guardDoubleClicks } from './double-click-guard';

/**
 * A small page whose controls change as the popover's and the Day tab's do: Continue gives way to
 * a Stop at its place, Pause becomes Resume in place, "Add" opens a dialog whose backdrop covers
 * the page, a stepper's + and a checkbox's label stay as they are, and a pane around another
 * checkbox shows a ticking clock.
 */
function page(log: string[]): void {
  document.body.innerHTML = `
    <div id="view"><button id="continue" type="button"><span>Continue on Mon projet</span></button></div>
    <button id="toggle" type="button">Pause</button>
    <button id="plus" type="button" aria-label="More"><span>+</span></button>
    <label id="sound"><input id="box" type="checkbox"> Sound</label>
    <button id="add" type="button">Add a forgotten entry</button>
    <p id="today">Today</p>
    <div id="empty"></div>
    <section id="pane" tabindex="0"><span id="clock">0</span><label id="alarm"><input id="alarm-box" type="checkbox"> Alarm</label></section>`;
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
  document.querySelector('#alarm-box')!.addEventListener('click', () => log.push('alarm'));
  document.querySelector('#add')!.addEventListener('click', () => {
    log.push('add');
    const dialog = document.createElement('div');
    dialog.innerHTML = '<div id="backdrop"></div><section role="dialog"><input id="name"></section>';
    dialog.querySelector('#backdrop')!.addEventListener('click', () => {
      log.push('backdrop');
      dialog.remove();
    });
    document.body.append(dialog);
  });
  document.addEventListener('dblclick', () => log.push('dblclick'));
  let seconds = 0;
  setInterval(() => (document.querySelector('#clock')!.textContent = String(++seconds)), 50);
}

/**
 * A press of the main button: ms after the one before, at a point, on what lies there then,
 * counted by the engine; `slide` lets it go off what it pressed, which then gets no click.
 */
interface Press {
  after: number;
  on: string;
  x?: number;
  detail?: number;
  slide?: boolean;
}

/** WebKitGTK counts a pair on the pointerdown already, Chromium only on the mousedown after it. */
type Engine = 'WebKitGTK' | 'Chromium';

const PRESS_EVENTS = ['pointerdown', 'mousedown', 'pointerup', 'mouseup', 'click', 'dblclick'] as const;

/** What of a press reached the page's own listeners, and whether its mousedown was cancelled (no focus move, no selection). */
interface Seen {
  events: string[];
  cancelled: boolean;
}

function press({ on, x = 100, detail = 1, slide = false }: Press, engine: Engine): Seen {
  const events: string[] = [];
  const note = (e: Event) => events.push(e.type);
  for (const type of PRESS_EVENTS) document.addEventListener(type, note);
  const target = document.querySelector(on)!;
  const at = { bubbles: true, cancelable: true, composed: true, clientX: x, clientY: 200, button: 0 };
  target.dispatchEvent(new PointerEvent('pointerdown', { ...at, detail: engine === 'WebKitGTK' ? detail : 0 }));
  const down = new MouseEvent('mousedown', { ...at, detail });
  target.dispatchEvent(down);
  const release = slide ? document.body : target;
  release.dispatchEvent(new PointerEvent('pointerup', { ...at, detail: engine === 'WebKitGTK' ? detail : 0 }));
  release.dispatchEvent(new MouseEvent('mouseup', { ...at, detail }));
  if (!slide) target.dispatchEvent(new MouseEvent('click', { ...at, detail }));
  // Engines may send it in a task of its own, once the click is out.
  vi.advanceTimersByTime(1);
  if (!slide && detail === 2) target.dispatchEvent(new MouseEvent('dblclick', { ...at, detail }));
  for (const type of PRESS_EVENTS) document.removeEventListener(type, note);
  return { events, cancelled: down.defaultPrevented };
}

/** A key's click on a control: no press of the button. */
function keyClick(on: string): void {
  document.querySelector(on)!.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true, detail: 0 }));
}

const WHOLE_CLICK: Seen = { events: ['pointerdown', 'mousedown', 'pointerup', 'mouseup', 'click'], cancelled: false };
const WHOLE_DOUBLE_CLICK: Seen = { events: [...WHOLE_CLICK.events, 'dblclick'], cancelled: false };
/** A label's click passes a click of its own on to its control. */
const LABEL_DOUBLE_CLICK: Seen = { events: [...WHOLE_CLICK.events, 'click', 'dblclick'], cancelled: false };
const NOTHING: Seen = { events: [], cancelled: true };

describe.each<Engine>(['WebKitGTK', 'Chromium'])('guardDoubleClicks, pairs counted as in %s', (engine) => {
  let unguard: () => void;
  beforeEach(() => {
    vi.useFakeTimers();
    unguard = guardDoubleClicks(document);
  });
  afterEach(() => {
    unguard();
    vi.clearAllTimers();
    vi.useRealTimers();
    document.body.replaceChildren();
  });

  /** What the controls did, and what the page saw of the last press. */
  const run = (presses: Press[]): { log: string[]; last: Seen } => {
    const log: string[] = [];
    page(log);
    let last: Seen = NOTHING;
    for (const p of presses) {
      vi.advanceTimersByTime(p.after);
      last = press(p, engine);
    }
    return { log, last };
  };

  it.each<[string, Press[], string[]]>([
    ['the Stop that took Continue’s place, clicked 120 ms after', [{ after: 0, on: '#continue' }, { after: 120, on: '#stop' }], ['continue']],
    ['the same, its dblclick included', [{ after: 0, on: '#continue' }, { after: 300, on: '#stop', detail: 2 }], ['continue']],
    ['a third quick click on that Stop', [{ after: 0, on: '#continue' }, { after: 150, on: '#stop' }, { after: 150, on: '#stop' }], ['continue']],
    ['Pause turned Resume in place', [{ after: 0, on: '#toggle' }, { after: 200, on: '#toggle' }], ['Pause']],
    // The engine counts by the desktop's own double-click time, which may be longer than GTK's default.
    ['a pair the engine counts, past 400 ms', [{ after: 0, on: '#toggle' }, { after: 600, on: '#toggle', detail: 2 }], ['Pause']],
  ])('swallows %s', (_, presses, pressed) => {
    expect(run(presses).log).toEqual(pressed);
  });

  it.each<[string, Press[], string[]]>([
    ['on the backdrop of the dialog the first one opened', [{ after: 0, on: '#add' }, { after: 30, on: '#backdrop', detail: 2 }], ['add']],
    ['on Resume, come in Pause’s place', [{ after: 0, on: '#toggle' }, { after: 80, on: '#toggle', detail: 2 }], ['Pause']],
    ['on the Stop come in Continue’s place', [{ after: 0, on: '#continue' }, { after: 80, on: '#stop', detail: 2 }], ['continue']],
    ['on text come under the pointer', [{ after: 0, on: '#toggle' }, { after: 80, on: '#today', detail: 2 }], ['Pause']],
    ['on an empty area', [{ after: 0, on: '#add' }, { after: 80, on: '#empty', detail: 2 }], ['add']],
    ['on a field come under the pointer', [{ after: 0, on: '#add' }, { after: 80, on: '#name', detail: 2 }], ['add']],
  ])('holds the whole second press when it lands %s', (_, presses, pressed) => {
    const { log, last } = run(presses);
    expect({ log, last }).toEqual({ log: pressed, last: NOTHING });
  });

  it('holds a press past 400 ms that the engine counts as a pair, from where it counts it', () => {
    const { log, last } = run([{ after: 0, on: '#toggle' }, { after: 600, on: '#today', detail: 2 }]);
    // Chromium counts it on the mousedown only: its pointerdown is out before, its focus move and selection are not.
    expect({ log, last }).toEqual({ log: ['Pause'], last: engine === 'WebKitGTK' ? NOTHING : { events: ['pointerdown'], cancelled: true } });
  });

  it.each<[string, Press[], string[], Seen]>([
    ['two quick clicks on a stepper’s +', [{ after: 0, on: '#plus' }, { after: 100, on: '#plus', detail: 2 }], ['plus', 'plus', 'dblclick'], WHOLE_DOUBLE_CLICK],
    ['a checkbox’s label double-clicked (the click it passes on shares its press)', [{ after: 0, on: '#sound' }, { after: 100, on: '#sound', detail: 2 }], ['box', 'box', 'dblclick'], LABEL_DOUBLE_CLICK],
    ['a checkbox’s label double-clicked in a pane whose clock ticks', [{ after: 0, on: '#alarm' }, { after: 120, on: '#alarm', detail: 2 }], ['alarm', 'alarm', 'dblclick'], LABEL_DOUBLE_CLICK],
    ['a word double-clicked, to select it', [{ after: 0, on: '#today' }, { after: 100, on: '#today', detail: 2 }], ['dblclick'], WHOLE_DOUBLE_CLICK],
    ['the next click past the double-click time', [{ after: 0, on: '#continue' }, { after: DOUBLE_CLICK_MS + 1, on: '#stop' }], ['continue', 'stop'], WHOLE_CLICK],
    ['a quick click 6 px away', [{ after: 0, on: '#toggle' }, { after: 100, on: '#toggle', x: 106 }], ['Pause', 'Resume'], WHOLE_CLICK],
    // A press let go off what it pressed gives no click: the next one is weighed against the click before.
    ['a click after a press that gave none', [{ after: 0, on: '#add', slide: true }, { after: 100, on: '#toggle' }], ['Pause'], WHOLE_CLICK],
  ])('lets through %s', (_, presses, pressed, seen) => {
    const { log, last } = run(presses);
    expect({ log, last }).toEqual({ log: pressed, last: seen });
    const box = presses[0].on === '#sound' ? '#box' : presses[0].on === '#alarm' ? '#alarm-box' : null;
    if (box) expect(document.querySelector<HTMLInputElement>(box)!.checked).toBe(false);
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
    const { log } = run([{ after: 0, on: '#continue' }]);
    vi.advanceTimersByTime(50);
    // Enter on the focused Stop: the engine clicks it without any press of the button.
    keyClick('#stop');
    expect(log).toEqual(['continue', 'stop']);
  });

  it('leaves nothing of a held press that gave no click: a key’s click on that control later counts', () => {
    // Pause clicked; 200 ms later Resume pressed and let go off it; 5 s later Enter on Resume.
    const { log, last } = run([{ after: 0, on: '#toggle' }, { after: 200, on: '#toggle', slide: true }]);
    vi.advanceTimersByTime(5_000);
    keyClick('#toggle');
    expect({ log, last }).toEqual({ log: ['Pause', 'Resume'], last: NOTHING });
  });
});
