// Bringing a control into the view of the boxes that scroll around it, as little as it takes, where
// larger text on a small screen makes a pane shorter than what it holds. The engines scroll a
// control the keyboard focuses only until part of it shows, and one focused by script not at all.
import { clearOfFade, FADE } from './directives/scroll-fade.directive';
import { CONTROL, focusPlacedByPage, lastInputWasKey } from './focus';
import { FOCUS_RING, scrollBy, scrollers, Span, viewOf } from './pane-scroll';

/**
 * What a user reads as the control: a radio or a box drawn by its label shows as that label. With
 * `answer`, the button that acts on it too, when both fit the box.
 */
function spanOf(target: HTMLElement, box: HTMLElement, answer: HTMLElement | null): Span {
  const shown = target instanceof HTMLInputElement && (target.type === 'radio' || target.type === 'checkbox') ? (target.closest('label') ?? target) : target;
  const shownBox = shown.getBoundingClientRect();
  if (!answer) return shownBox;
  const with_ = answer.getBoundingClientRect();
  const span = { top: Math.min(shownBox.top, with_.top), bottom: Math.max(shownBox.bottom, with_.bottom) };
  return span.bottom - span.top + 2 * FOCUS_RING <= box.clientHeight ? span : shownBox;
}

/**
 * The lines the view's top edge cuts through, as the highest top and the lowest bottom among
 * them; none when it cuts none. A line is an element with text of its own, or a control, or a picture.
 */
function cutLines(box: HTMLElement, top: number): Span | null {
  const cut: Span = { top: Infinity, bottom: -Infinity };
  for (const el of box.querySelectorAll<HTMLElement>('*')) {
    const r = el.getBoundingClientRect();
    if (r.height === 0 || r.top >= top - 0.5 || r.bottom <= top + 0.5) continue;
    // A rolling figure's cells stack their digits out of sight: the figure is the line.
    if (el.parentElement?.closest('p-roll')) continue;
    const line = el.matches('button, input, textarea, select, svg, p-icon, p-roll, [role="progressbar"]')
      || [...el.childNodes].some((n) => n.nodeType === Node.TEXT_NODE && (n.textContent ?? '').trim() !== '');
    if (!line || el.closest('.sr-only')) continue;
    cut.top = Math.min(cut.top, r.top);
    cut.bottom = Math.max(cut.bottom, r.bottom);
  }
  return cut.top === Infinity ? null : cut;
}

/** Whether the Tab key can reach a control after the target in the box: none after the last one. */
function controlFollows(target: HTMLElement, box: HTMLElement): boolean {
  return [...box.querySelectorAll<HTMLElement>(CONTROL)].some((el) => el.tabIndex >= 0 && !el.matches(':disabled') && el.getClientRects().length > 0
    && (target.compareDocumentPosition(el) & Node.DOCUMENT_POSITION_FOLLOWING) !== 0 && !target.contains(el));
}

/** Where what the box holds ends, its padding aside. */
function contentBottom(box: HTMLElement): number {
  return Math.max(...[...box.children].map((el) => el.getBoundingClientRect().bottom));
}

/** A choice of a question keeps its answer (the button marked `data-answer` beside its group) in view with it. */
function answerOf(target: HTMLElement): HTMLElement | null {
  return target.closest('[role="radiogroup"]')?.parentElement?.querySelector<HTMLElement>('[data-answer]') ?? null;
}

/**
 * An answer that sticks to the foot of the box is always in view: what it covers does not show,
 * and the choice is brought above it instead.
 */
function stuckOver(view: Span, answer: HTMLElement | null): Span | null {
  if (!answer || getComputedStyle(answer).position !== 'sticky') return null;
  return { top: view.top, bottom: Math.min(view.bottom, answer.getBoundingClientRect().top) };
}

/**
 * Brings the target whole into view, with its ring, in every box that scrolls around it, the
 * innermost first. A line the outer box's top edge would then cut through in half is scrolled out
 * of it, as long as the target stays whole: a half line reads as a fault. With `engineScrolled`
 * false (the page put the focus there, the focus given back by a dialog, and the engine scrolled
 * nothing), a box the target and its ring already show in stays where the user left it: nothing
 * else is brought into view, and a half line the user scrolled to stays. In a box with fading edges
 * the target stops clear of them: a keyboard user would see the focused control dimmed.
 */
export function revealControl(target: EventTarget | null, engineScrolled = true): void {
  if (!(target instanceof HTMLElement)) return;
  const boxes = scrollers(target);
  boxes.forEach((box, i) => {
    revealIn(target, box, i === boxes.length - 1, engineScrolled);
    clearOfFades(target, box);
  });
}

/**
 * A box with fading edges shows what lies under an edge faded, a focused control and its ring
 * included: the control is scrolled clear of them, as little as it takes (at either end of the
 * scroll nothing fades). Nothing moves when it stands clear already.
 */
function clearOfFades(target: HTMLElement, box: HTMLElement): void {
  if (!box.classList.contains('p-fade-y')) return;
  const view = viewOf(box);
  const span = spanOf(target, box, null);
  const by = clearOfFade(span.top - view.top, span.bottom - view.top, box.clientHeight, box.scrollTop, box.scrollHeight - box.clientHeight);
  if (by !== 0) box.scrollTop += by;
}

/** Brings the target into one box's view, as `revealControl` tells; `outer` for the outermost box. */
function revealIn(target: HTMLElement, box: HTMLElement, outer: boolean, engineScrolled: boolean): void {
  const view = viewOf(box);
  const before = box.scrollTop;
  const answer = outer ? answerOf(target) : null;
  const above = stuckOver(view, answer);
  box.scrollTop += above ? scrollBy(above, spanOf(target, box, null)) : scrollBy(view, spanOf(target, box, answer));
  if (!engineScrolled && box.scrollTop === before) return;
  // Scrolled down, an area with fading edges fades its top: the target stays below the fade.
  const topFade = box.classList.contains('p-fade-y') ? FADE : 0;
  // Past the last control, only lines the keys can never bring into view: they come with it,
  // before a line cut at the top, which the keys can bring back.
  const last = outer && !controlFollows(target, box);
  if (last) {
    const rest = box.scrollHeight - box.clientHeight - box.scrollTop;
    box.scrollTop += Math.max(0, Math.min(rest, Math.floor(spanOf(target, box, null).top - FOCUS_RING - topFade - view.top)));
  }
  // The engine's own scroll to the focus may have cut a line too: only the outer box shows one.
  if (box.scrollTop === before && !outer) return;
  // Scrolling past one line may cut the next one; a few lines at most. A box at its end, or a
  // target that would leave the view, shows the cut lines whole instead, where the target stays.
  const keepEnd = last && box.scrollTop + box.clientHeight >= box.scrollHeight - 1;
  let back = false;
  for (let n = 0; n < 4; n++) {
    const cut = cutLines(box, view.top);
    if (cut === null) return;
    const by = Math.ceil(cut.bottom - view.top);
    const room = box.scrollHeight - box.clientHeight - box.scrollTop;
    if (!back && by <= room && spanOf(target, box, null).top - FOCUS_RING - by >= view.top + topFade) {
      box.scrollTop += by;
      continue;
    }
    back = true;
    const at = box.scrollTop;
    box.scrollTop -= Math.ceil(view.top - cut.top);
    // Off its end, an area with fading edges fades its foot again, over the target's ring.
    const fades = box.classList.contains('p-fade-y') && box.scrollTop + box.clientHeight < box.scrollHeight - 1;
    const bottom = (stuckOver(view, answer)?.bottom ?? view.bottom) - (fades ? FADE : 0);
    if (spanOf(target, box, null).bottom + FOCUS_RING > bottom + 0.5 || (keepEnd && contentBottom(box) > view.bottom + 0.5)) {
      box.scrollTop = at;
      return;
    }
  }
}

/** Brings a message that appeared into view: scrolled away, it would say nothing to anyone. */
export function revealMessage(message: HTMLElement | null): void {
  if (!message) return;
  for (const box of scrollers(message)) box.scrollTop += scrollBy(viewOf(box), message.getBoundingClientRect());
}

function revealKeyFocus(e: FocusEvent): void {
  if (lastInputWasKey()) revealControl(e.target, !focusPlacedByPage());
}

/**
 * For the page's life: after a key (a Tab, an arrow, a view brought by Enter), the control the
 * focus lands on shows whole with its ring, and shows again once the window took another size (the
 * desktop's text scale changed: what scrolled is laid out anew, often in another box); after a
 * pointer press or the user's own scroll (the wheel, a touchpad, the scrollbar, a key that scrolls)
 * the view stays where the user put it, whatever size the window takes next.
 */
export function trackKeyFocus(doc: Document): () => void {
  const view = doc.defaultView;
  let frame: number | null = null;
  // Once a frame, when the page has taken its new size: a new scale comes in more than one step.
  const resized = () => {
    if (frame !== null || !view) return;
    frame = view.requestAnimationFrame(() => {
      frame = null;
      const focused = doc.activeElement;
      if (lastInputWasKey() && focused !== doc.body) revealControl(focused);
    });
  };
  doc.addEventListener('focusin', revealKeyFocus);
  view?.addEventListener('resize', resized);
  return () => {
    doc.removeEventListener('focusin', revealKeyFocus);
    view?.removeEventListener('resize', resized);
    if (frame !== null) view?.cancelAnimationFrame(frame);
  };
}
