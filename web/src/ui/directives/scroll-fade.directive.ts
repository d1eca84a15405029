import { afterNextRender, computed, DestroyRef, Directive, ElementRef, inject, input, signal } from '@angular/core';
import { FOCUS_RING, keyScrolls } from '../focus';
import { scrollEdges } from '../roving';

/** The depth of a fading edge, in pixels. */
export const FADE = 24;

/**
 * How far to scroll one axis so that a focused control and its ring stand clear of both fading
 * edges: `start` and `end` are the control's edges relative to the area's visible start, `size`
 * the visible length, `offset` and `max` the current and the greatest scroll offsets. An edge
 * fades only while content hides behind it, so at either end of the scroll there is no fade to
 * keep clear of. 0 when nothing needs to move.
 */
export function clearOfFade(start: number, end: number, size: number, offset: number, max: number): number {
  const from = start - FOCUS_RING;
  const to = end + FOCUS_RING;
  if (to > size - FADE && from > FADE) {
    // Past the end fade: scroll forward just enough, or to the very end, where nothing fades.
    // Whole pixels, rounded away from the fade: a scroll offset is a whole number.
    const forward = Math.ceil(Math.min(to - (size - FADE), max - offset, from - FADE));
    return forward > 0 ? (offset + forward >= max - 1 ? max - offset : forward) : 0;
  }
  if (from < FADE && offset > 0) {
    // Under the start fade: scroll back just enough, or to the very start.
    const back = Math.ceil(Math.min(FADE - from, offset));
    return offset - back <= 1 ? -offset : -back;
  }
  return 0;
}

function isTextField(el: HTMLElement): boolean {
  if (el.tagName === 'TEXTAREA' || el.isContentEditable) return true;
  if (el.tagName !== 'INPUT') return false;
  return !['button', 'checkbox', 'radio', 'range', 'color', 'file', 'submit', 'reset', 'image'].includes((el as HTMLInputElement).type);
}

/** Fades only the edges behind which content is scrolled away. */
@Directive({
  selector: '[pScrollFade]',
  host: {
    '[class.p-fade-x]': "axis() === 'x'",
    '[class.p-fade-y]': "axis() === 'y'",
    '[style.--fade-start]': "start() ? depth : '0px'",
    '[style.--fade-end]': "end() ? depth : '0px'",
    '(scroll)': 'scrolled()',
    '(focusin)': 'focused($event)',
    '(focusout)': 'following = null',
    '(pointerdown)': 'pressed()',
    '(wheel)': 'following = null',
    '(touchmove)': 'following = null',
    '(keydown)': 'key($event)',
    '(document:pointerup)': 'released()',
    '(document:pointercancel)': 'pressing = false',
  },
})
export class ScrollFadeDirective {
  private readonly host = inject<ElementRef<HTMLElement>>(ElementRef);

  readonly pScrollFade = input<string>('');
  protected readonly axis = computed(() => (this.pScrollFade() === 'x' ? 'x' : 'y'));
  protected readonly start = signal(false);
  protected readonly end = signal(false);
  protected readonly depth = `${FADE}px`;

  constructor() {
    let resize: ResizeObserver | null = null;
    let mutation: MutationObserver | null = null;
    afterNextRender(() => {
      this.measure();
      const el = this.host.nativeElement;
      if (typeof ResizeObserver === 'function') {
        resize = new ResizeObserver(() => this.changed());
        resize.observe(el);
      }
      if (typeof MutationObserver === 'function') {
        mutation = new MutationObserver(() => this.changed());
        mutation.observe(el, { childList: true, subtree: true });
      }
    });
    inject(DestroyRef).onDestroy(() => {
      resize?.disconnect();
      mutation?.disconnect();
    });
  }

  /**
   * The focused control kept clear of the fading edges while the content changes around it (the
   * list it follows grows once a write is answered), until the user scrolls by hand (the wheel, a
   * touchpad, the scrollbar, a key that scrolls) or presses inside: from then on the user's scroll
   * stays where it was put, whatever ticks or changes inside.
   */
  protected following: HTMLElement | null = null;
  /** A scroll made here, whose scroll event is not the user's (one event answers all moves made before it). */
  private own = false;

  protected scrolled(): void {
    if (this.own) this.own = false;
    else this.following = null;
    this.measure();
  }

  /** Whether the pointer is held down, pressed inside. */
  protected pressing = false;

  /** A press inside, on a control or on the scrollbar, ends the following; a text field it focuses is followed after the click. */
  protected pressed(): void {
    this.pressing = true;
    this.following = null;
  }

  /** Once the controls inside had it: a key none of them took scrolls the area, as the user's own scroll. */
  protected key(e: KeyboardEvent): void {
    if (keyScrolls(e)) this.following = null;
  }

  /** A text field the pointer pressed into focus, brought clear of the fades once the click is over. */
  private pressedField: HTMLElement | null = null;

  /**
   * A control inside that takes the focus from the keyboard is scrolled clear of the fading edges,
   * ring included. One the pointer is pressing is left where it is: moved away from under the
   * pointer before its release, it would never see the click. A text field is brought clear after
   * the click, since what is typed next must be seen.
   */
  protected focused(e: FocusEvent): void {
    const target = e.target as HTMLElement | null;
    if (!target || target === this.host.nativeElement || typeof target.getBoundingClientRect !== 'function') return;
    if (this.pressing) {
      this.pressedField = isTextField(target) ? target : null;
      return;
    }
    this.following = target;
    this.reveal(target);
  }

  protected released(): void {
    this.pressing = false;
    const field = this.pressedField;
    this.pressedField = null;
    if (!field) return;
    // The click follows the release in the same task: the field moves only after it landed.
    setTimeout(() => {
      if (!field.isConnected || field !== document.activeElement) return;
      this.following = field;
      this.reveal(field);
    });
  }

  private reveal(target: HTMLElement): void {
    const el = this.host.nativeElement;
    const area = el.getBoundingClientRect();
    const box = target.getBoundingClientRect();
    if (this.axis() === 'x') {
      const origin = area.left + el.clientLeft;
      const delta = clearOfFade(box.left - origin, box.right - origin, el.clientWidth, el.scrollLeft, el.scrollWidth - el.clientWidth);
      if (delta !== 0) this.scroll(() => (el.scrollLeft += delta));
    } else {
      const origin = area.top + el.clientTop;
      const delta = clearOfFade(box.top - origin, box.bottom - origin, el.clientHeight, el.scrollTop, el.scrollHeight - el.clientHeight);
      if (delta !== 0) this.scroll(() => (el.scrollTop += delta));
    }
  }

  /** Only a move that took place has a scroll event to answer it: one that moved nothing would take the user's next one for its own. */
  private scroll(move: () => void): void {
    const el = this.host.nativeElement;
    const [top, left] = [el.scrollTop, el.scrollLeft];
    move();
    this.own ||= el.scrollTop !== top || el.scrollLeft !== left;
  }

  /** The content or the size changed: the fades follow, and so does the focused control. */
  private changed(): void {
    this.measure();
    const target = this.following;
    if (target && target.isConnected && target === document.activeElement) this.reveal(target);
  }

  protected measure(): void {
    const el = this.host.nativeElement;
    const edges = this.axis() === 'x'
      ? scrollEdges(el.scrollLeft, el.scrollWidth, el.clientWidth)
      : scrollEdges(el.scrollTop, el.scrollHeight, el.clientHeight);
    this.start.set(edges.start);
    this.end.set(edges.end);
  }
}

