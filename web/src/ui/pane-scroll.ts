// The boxes that scroll around a control and the least scroll that shows it whole with its ring:
// shared by the focus the page moves (`focusControl`) and the focus a key brings (`revealControl`).

/** Room kept around a focused control for its ring (a ring of 2 px, after a gap of 2 px). */
export const FOCUS_RING = 4;

export interface Span {
  top: number;
  bottom: number;
}

/** Whether a box scrolls along an axis: a scrollbar the user can move, and something to move it over. */
export function scrollsAlong(box: HTMLElement, axis: 'x' | 'y', style: CSSStyleDeclaration = getComputedStyle(box)): boolean {
  const overflow = axis === 'y' ? style.overflowY : style.overflowX;
  if (overflow !== 'auto' && overflow !== 'scroll') return false;
  return axis === 'y' ? box.scrollHeight > box.clientHeight + 1 : box.scrollWidth > box.clientWidth + 1;
}

/** The part of the page a scrolling box shows, inside its border. */
export function viewOf(box: HTMLElement): Span {
  const top = box.getBoundingClientRect().top + box.clientTop;
  return { top, bottom: top + box.clientHeight };
}

/** The least scroll that shows [start, end] whole, with its ring, in [viewStart, viewEnd]; a span longer than the view shows its start. */
function leastScroll(viewStart: number, viewEnd: number, start: number, end: number): number {
  if (end + FOCUS_RING > viewEnd) return Math.ceil(Math.min(end + FOCUS_RING - viewEnd, start - FOCUS_RING - viewStart));
  if (start - FOCUS_RING < viewStart) return -Math.ceil(viewStart - (start - FOCUS_RING));
  return 0;
}

/** The least scroll down that shows the span whole with its ring; a span taller than the view shows its top. */
export function scrollBy(view: Span, span: Span): number {
  return leastScroll(view.top, view.bottom, span.top, span.bottom);
}

/** The boxes that scroll the target up and down, the innermost first; a fixed layer (a dialog) is the last, whatever lies under it. */
export function scrollers(target: HTMLElement): HTMLElement[] {
  const found: HTMLElement[] = [];
  for (let box = target.parentElement; box; box = box.parentElement) {
    const style = getComputedStyle(box);
    if (scrollsAlong(box, 'y', style)) found.push(box);
    if (style.position === 'fixed') break;
  }
  return found;
}

/**
 * Brings a control into view within the boxes that scroll around it (a tab's pane, a dialog, a row
 * of chips), as little as it takes, the innermost first, and no further than a fixed layer (a
 * dialog over the page). A box with its overflow hidden or clipped is never moved: the user has no
 * way to scroll it back.
 */
export function showInPanes(el: HTMLElement): void {
  for (let box = el.parentElement; box; box = box.parentElement) {
    const style = getComputedStyle(box);
    const shown = el.getBoundingClientRect();
    if (scrollsAlong(box, 'y', style)) box.scrollTop += scrollBy(viewOf(box), shown);
    if (scrollsAlong(box, 'x', style)) {
      const left = box.getBoundingClientRect().left + box.clientLeft;
      box.scrollLeft += leastScroll(left, left + box.clientWidth, shown.left, shown.right);
    }
    if (style.position === 'fixed') break;
  }
}
