/**
 * GTK's default gtk-double-click-time and gtk-double-click-distance. The engine counts a press as
 * the second of a pair by the desktop's own settings (the `detail` of its pointerdown in WebKitGTK,
 * of its mousedown in Chromium); these stand in where the engine counts no pairs, as with presses
 * sent one by one.
 */
export const DOUBLE_CLICK_MS = 400;
export const DOUBLE_CLICK_PX = 5;

/** Controls whose words are their face: a quick press after one starts no selection. */
const PICKS_NO_TEXT = 'button, [role="button"], [role="tab"], [role="menuitem"], [role="option"]';

/** What a press can land on as one thing; anything else counts by the element the pointer is over. */
const PRESSABLE = 'button, a[href], input, select, textarea, label, summary, [contenteditable="true"], [contenteditable=""], '
  + '[role="button"], [role="link"], [role="tab"], [role="menuitem"], [role="option"], [role="checkbox"], [role="radio"], [role="switch"]';

/** Controls named by their own content; a field is named by its labels. */
const NAMED_BY_CONTENT = 'button, a, label, summary, [role="button"], [role="link"], [role="tab"], [role="menuitem"], [role="option"], [role="checkbox"], [role="radio"], [role="switch"]';

/** Where a press landed: the control (a label counts as the control it labels), its words then, and where and when. */
interface Pressed {
  time: number;
  x: number;
  y: number;
  thing: Element;
  face: string;
}

/** The press the button is down for, or was until its click: whether it is held, and whether it was let go. */
interface Press {
  at: Pressed;
  held: boolean;
  released: boolean;
  clicked: boolean;
}

function landedOn(target: EventTarget | null): Element | null {
  if (!(target instanceof Element)) return null;
  const control = target.closest(PRESSABLE);
  if (control instanceof HTMLLabelElement) return control.control ?? control;
  return control ?? target;
}

/**
 * A control whose words change (Pause becomes Resume) does something else now. Its own words
 * only: a container's text (a pane with a ticking clock in it) is no control's name, and text or
 * an empty area counts by the element alone.
 */
function faceOf(thing: Element): string {
  const label = thing.getAttribute('aria-label');
  let words = '';
  if (label !== null) words = label;
  else if (thing.matches(NAMED_BY_CONTENT)) words = thing.textContent ?? '';
  else if ('labels' in thing && thing.labels instanceof NodeList) words = [...thing.labels].map((l) => l.textContent ?? '').join(' ');
  return words.replace(/\s+/g, ' ').trim();
}

function swallow(e: Event): void {
  e.preventDefault();
  e.stopImmediatePropagation();
}

/**
 * For the page's life: the second press of a double click acts only on what the first one pressed.
 * A click often changes the view at once (an answer brings the running view, whose Stop lies under
 * the pointer; Pause becomes Resume in place; a dialog opens with its backdrop there), and the
 * second press would press what came there, take the focus from where the change put it or select
 * the text that came under it. Such a press is held whole, from its pointerdown to its dblclick,
 * before the page sees any of it; two quick clicks on a control that stays as it was (a stepper's
 * step) both count, as anywhere else. Clicks from keys and scripts are no presses: left alone.
 */
export function guardDoubleClicks(doc: Document): () => void {
  // The window's capture phase comes before every listener of the document's.
  const target: EventTarget = doc.defaultView ?? doc;
  /** The first press of the run of quick presses going on: each one is weighed against it. */
  let first: Pressed | null = null;
  let press: Press | null = null;
  let closing: ReturnType<typeof setTimeout> | null = null;
  let controlPressedAt = -Infinity;
  /** Whether the last press was held: its dblclick may come after the press is over. */
  let lastHeld = false;

  const differs = (now: Pressed) => first !== null && (now.thing !== first.thing || now.face !== first.face);
  const paired = (now: Pressed, count: number) =>
    first !== null && (count >= 2 || (now.time - first.time <= DOUBLE_CLICK_MS
      && Math.abs(now.x - first.x) <= DOUBLE_CLICK_PX && Math.abs(now.y - first.y) <= DOUBLE_CLICK_PX));

  const end = () => {
    if (closing !== null) clearTimeout(closing);
    closing = null;
  };

  const down = (e: PointerEvent) => {
    if (e.button !== 0) return;
    // A press that gave no click (let go elsewhere) leaves nothing behind.
    end();
    const thing = landedOn(e.target);
    controlPressedAt = e.target instanceof Element && e.target.closest(PICKS_NO_TEXT) ? e.timeStamp : -Infinity;
    if (thing === null) {
      press = null;
      lastHeld = false;
      return;
    }
    const at = { time: e.timeStamp, x: e.clientX, y: e.clientY, thing, face: faceOf(thing) };
    press = { at, held: paired(at, e.detail) && differs(at), released: false, clicked: false };
    lastHeld = press.held;
    // Stopped but not cancelled: the engine then sends the mousedown whose cancelling keeps the
    // focus and the selection where they are.
    if (press.held) e.stopImmediatePropagation();
  };

  const mouseDown = (e: MouseEvent) => {
    if (e.button !== 0 || press === null || press.released) return;
    // Chromium counts the pair only here, before the focus moves or a selection starts.
    if (!press.held && e.detail >= 2 && differs(press.at)) press.held = lastHeld = true;
    if (press.held) swallow(e);
  };

  const up = (e: MouseEvent) => {
    if (e.button !== 0 || press === null || !press.held) return;
    swallow(e);
  };

  const pointerUp = (e: PointerEvent) => {
    if (e.button !== 0 || press === null || press.released) return;
    press.released = true;
    if (press.held) e.stopImmediatePropagation();
    // The click comes in the same task as the release, with those the engine adds to it (a
    // label's click passed to its control); a later one, from a key, is no part of this press.
    const ended = press;
    end();
    closing = setTimeout(() => {
      closing = null;
      if (press === ended) press = null;
    });
  };

  const click = (e: MouseEvent) => {
    if (e.button !== 0 || press === null || !press.released) return;
    if (press.held) swallow(e);
    if (press.clicked) return;
    press.clicked = true;
    // A run of quick clicks is one gesture: a held one carries it on, still weighed against its first.
    const { time, x, y } = press.at;
    first = press.held && first !== null ? { ...first, time, x, y } : press.at;
  };

  // A second press on a button makes the engine select the word nearest to it, whatever lies
  // there (the button's own words cannot be picked); a press in a field still selects its word.
  const select = (e: Event) => {
    if (press?.held || e.timeStamp - controlPressedAt <= DOUBLE_CLICK_MS) e.preventDefault();
  };

  // Sent after the click, in a task of its own in some engines: it belongs to the last press.
  const dblclick = (e: MouseEvent) => {
    if (lastHeld) swallow(e);
  };

  const listeners: [string, (e: never) => void][] = [
    ['pointerdown', down], ['mousedown', mouseDown], ['pointerup', pointerUp], ['mouseup', up],
    ['click', click], ['dblclick', dblclick], ['selectstart', select],
  ];
  for (const [type, listener] of listeners) target.addEventListener(type, listener as EventListener, true);
  return () => {
    for (const [type, listener] of listeners) target.removeEventListener(type, listener as EventListener, true);
    end();
  };
}
