// Measurements taken inside the page. Each function is self-contained (no imports, no outer
// variables) because its source is sent to the browser: to Chromium as `page.evaluate(fn)`, to
// WebKitGTK as a WebDriver script (see webkit.ts). Both engines thus measure with the same code.

/**
 * Controls and state words drawn narrower than their text, past the window's edge, or past the
 * edge of a box that clips them (a dialog, a card). Titles of lots and paths may give way with an
 * ellipsis, and rows made to scroll sideways may hide their ends; buttons, tabs, choices, key
 * hints, durations and figures, and the popover's date-and-state line may not. Widths are measured in fractions of a
 * pixel: an overflow of a fraction of a pixel already draws an ellipsis.
 */
export function cutTexts(): string[] {
  // Layout positions are multiples of 1/64 px; anything beyond that rounding is a real overflow.
  const slack = 1 / 64;
  const cut: string[] = [];
  const selector = 'button, button .label, [role="radio"], [role="tab"], kbd, .subtitle, .subtitle .part, .span, .chord, h2, .hint, .duration .content, .secs, .big';
  for (const el of document.querySelectorAll<HTMLElement>(selector)) {
    const rect = el.getBoundingClientRect();
    // Names that give way on purpose, and rows that scroll sideways, are not cut.
    if (rect.width === 0 || rect.height === 0 || el.closest('.sr-only, .ellipsis, .scroll-x, .p-fade-x')) continue;
    const text = (el.textContent ?? '').trim();
    if (text === '') continue;
    // Where the text is laid out, whatever clips it: the union of its visible text nodes. Text
    // inside a box of its own that clips, or that is placed out of the flow, is that box's
    // business (a label is checked by itself, a name may give way, a chart label runs on).
    const clippedInside = (node: Node) => {
      for (let box = node.parentElement; box && box !== el; box = box.parentElement) {
        // A rolling figure's cells clip only the digit that rolls away: the figure is measured whole.
        if (box.tagName === 'P-DIGIT') continue;
        const style = getComputedStyle(box);
        if (box.classList.contains('sr-only') || style.overflowX !== 'visible' || style.position === 'absolute') return true;
      }
      return false;
    };
    let left = Infinity;
    let right = -Infinity;
    const walker = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      if (node.textContent!.trim() === '' || clippedInside(node)) continue;
      const range = document.createRange();
      range.selectNodeContents(node);
      for (const r of range.getClientRects()) {
        left = Math.min(left, r.left);
        right = Math.max(right, r.right);
      }
    }
    const style = getComputedStyle(el);
    const inner = {
      left: rect.left + parseFloat(style.borderLeftWidth) + parseFloat(style.paddingLeft),
      right: rect.right - parseFloat(style.borderRightWidth) - parseFloat(style.paddingRight),
    };
    let past = left < inner.left - slack || right > inner.right + slack;
    past ||= rect.left < -slack || rect.right > window.innerWidth + slack;
    // The boxes that clip it, up to the first fixed or modal one: those above do not.
    const escapes = (box: Element) => getComputedStyle(box).position === 'fixed' || box.matches(':modal');
    for (let box = el.parentElement; box && box !== document.body && !past && !escapes(el); box = box.parentElement) {
      if (getComputedStyle(box).overflowX !== 'visible') {
        const edge = box.getBoundingClientRect();
        const clipLeft = edge.left + box.clientLeft;
        past = rect.left < clipLeft - slack || rect.right > clipLeft + box.clientWidth + slack;
      }
      if (escapes(box)) break;
    }
    if (past) cut.push(text);
  }
  return [...new Set(cut)];
}

export interface WeekChart {
  width: number;
  columns: number;
  drawn: number;
  labels: { text: string; left: number; right: number }[];
  first: string;
  span: string;
  text: string;
}

/** The stats tab's week chart: its columns, the bars drawn, the labels and where they sit. */
export function weekChart(): WeekChart {
  const area = document.querySelector<HTMLElement>('.weeks')!;
  const columns = [...area.querySelectorAll<HTMLElement>('.week')];
  const bars = columns.map((c) => c.querySelector<HTMLElement>('.bar')!.getBoundingClientRect());
  const labels = [...area.querySelectorAll<HTMLElement>('.label')]
    .filter((l) => l.textContent!.trim() !== '')
    .map((l) => ({ text: l.textContent!.trim(), left: l.getBoundingClientRect().left, right: l.getBoundingClientRect().right }));
  return {
    width: area.clientWidth,
    columns: columns.length,
    drawn: bars.filter((b) => b.width >= 2 && b.height >= 2).length,
    labels,
    first: columns[0].querySelector('.sr-only')!.textContent!.trim(),
    span: document.querySelector('.span')?.textContent?.trim() ?? '',
    text: document.body.innerText,
  };
}

/** Labels of the week chart drawn over a bar, or not wholly under the bars' foot. */
export function labelsOverBars(): string[] {
  const area = document.querySelector<HTMLElement>('.weeks')!;
  const bars = [...area.querySelectorAll<HTMLElement>('.bar')].map((b) => b.getBoundingClientRect()).filter((b) => b.height > 0);
  const foot = Math.max(...bars.map((b) => b.bottom));
  const over: string[] = [];
  for (const label of area.querySelectorAll<HTMLElement>('.label')) {
    const text = (label.textContent ?? '').trim();
    if (text === '') continue;
    const range = document.createRange();
    range.selectNodeContents(label);
    const r = range.getBoundingClientRect();
    const hits = bars.some((b) => r.left < b.right && r.right > b.left && r.top < b.bottom && r.bottom > b.top);
    if (hits || r.top < foot) over.push(text);
  }
  return over;
}

/** Figures (hours, counts, "1209 / 1256") laid out on more than one line. */
export function brokenFigures(figures: string): string[] {
  const broken: string[] = [];
  for (const el of document.querySelectorAll<HTMLElement>(figures)) {
    // The boxes of its visible text; two that share no height stand on different lines.
    const boxes: DOMRect[] = [];
    const walker = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      if (node.textContent!.trim() === '' || node.parentElement!.closest('.sr-only')) continue;
      const range = document.createRange();
      range.selectNodeContents(node);
      boxes.push(...[...range.getClientRects()].filter((r) => r.width > 0));
    }
    const apart = boxes.some((a) => boxes.some((b) => a.bottom <= b.top));
    if (apart) broken.push(el.innerText.trim());
  }
  return broken;
}

/** The right edges of the Day tab's durations: its work breakdown, its entries and its breaks. */
export function durationEdges(): { work: number[]; entries: number[]; breaks: number[] } {
  // The text's own right edge: a copy button also holds its mark, hidden until hovered.
  const textRight = (el: Element) => {
    const range = document.createRange();
    range.selectNodeContents(el);
    return range.getBoundingClientRect().right;
  };
  const all = (selector: string) => [...document.querySelectorAll(selector)].map(textRight);
  return {
    work: all('app-work-breakdown .duration .content'),
    entries: all('.groups .row .secs'),
    breaks: all('.pauses .row .secs'),
  };
}

/** How far each stepper, switch and segmented button of the tab's panel stands from its scrolling edge. */
export function scrollbarGaps(): number[] {
  const panel = document.querySelector<HTMLElement>('[role="tabpanel"]')!;
  // An overlay scrollbar takes no room: it draws over the inside edge of the scrolling box.
  const inside = panel.getBoundingClientRect().left + panel.clientLeft + panel.clientWidth;
  return [...panel.querySelectorAll<HTMLElement>('p-stepper button, p-switch button, p-segmented button')].map(
    (b) => inside - b.getBoundingClientRect().right,
  );
}

export interface Box {
  left: number;
  right: number;
  top: number;
  bottom: number;
}

export interface QuitDialogLayout {
  /** The area under the title bar and the band, where the question stands. */
  area: Box;
  dialog: Box;
  /** The title, the body and the three buttons. */
  parts: { text: string; box: Box }[];
}

/** Where the settings screen draws the quit question: its box, the area it stands in, and what it holds. */
export function quitDialogLayout(): QuitDialogLayout {
  const box = (el: Element) => {
    const r = el.getBoundingClientRect();
    return { left: r.left, right: r.right, top: r.top, bottom: r.bottom };
  };
  const dialog = document.querySelector('[role="alertdialog"]')!;
  const above = document.querySelector('app-chrono-band') ?? document.querySelector('.titlebar')!;
  const parts = [...dialog.querySelectorAll('h2, p, button')].map((el) => ({ text: (el.textContent ?? '').trim(), box: box(el) }));
  return {
    area: { left: 0, right: document.documentElement.clientWidth, top: above.getBoundingClientRect().bottom, bottom: window.innerHeight },
    dialog: box(dialog),
    parts,
  };
}

/**
 * Cards whose content touches their edges: the settings cards keep their fields, labels and rows
 * at least a few pixels inside the border. Each is named by its accessible name or its first words.
 */
export function unpaddedCards(): string[] {
  const least = 4;
  const found: string[] = [];
  for (const card of document.querySelectorAll<HTMLElement>('.card')) {
    const edge = card.getBoundingClientRect();
    if (edge.width === 0 || edge.height === 0) continue;
    const inner = {
      left: edge.left + card.clientLeft,
      top: edge.top + card.clientTop,
      right: edge.left + card.clientLeft + card.clientWidth,
      bottom: edge.top + card.clientTop + card.clientHeight,
    };
    const touching = [...card.children].some((child) => {
      const r = child.getBoundingClientRect();
      if (r.width === 0 || r.height === 0 || getComputedStyle(child).position === 'absolute') return false;
      return r.left - inner.left < least || inner.right - r.right < least || r.top - inner.top < least || inner.bottom - r.bottom < least;
    });
    if (touching) found.push(card.getAttribute('aria-label') ?? (card.textContent ?? '').trim().slice(0, 40));
  }
  return found;
}

/**
 * Tabs the user cannot bring into view: a tab outside what the window and the boxes around it
 * show, unless a box the user can scroll (wheel, keyboard) holds it whole and is itself in view.
 * Boxes that clip without scrolling for the user (overflow hidden or clip) hide what lies past them.
 */
export function unreachableTabs(): string[] {
  const slack = 0.5;
  const unreachable: string[] = [];
  for (const tab of document.querySelectorAll<HTMLElement>('[role="tab"]')) {
    const r = tab.getBoundingClientRect();
    if (r.width === 0 || r.height === 0) continue;
    let top = r.top;
    let bottom = r.bottom;
    let reachable = true;
    for (let box = tab.parentElement; box && box !== document.documentElement && reachable; box = box.parentElement) {
      const overflow = getComputedStyle(box).overflowY;
      if (overflow === 'visible') continue;
      const edge = box.getBoundingClientRect();
      const inner = { top: edge.top + box.clientTop, bottom: edge.top + box.clientTop + box.clientHeight };
      if (overflow === 'auto' || overflow === 'scroll') {
        // Scrolled, the box shows any part of its content as tall as its own height.
        reachable = bottom - top <= box.clientHeight + slack;
        top = inner.top;
        bottom = inner.bottom;
      } else {
        reachable = top >= inner.top - slack && bottom <= inner.bottom + slack;
      }
    }
    reachable &&= top >= -slack && bottom <= window.innerHeight + slack;
    if (!reachable) unreachable.push((tab.getAttribute('aria-label') ?? tab.textContent ?? '').trim());
  }
  return unreachable;
}

/**
 * Within the boxes matching `scope`: texts drawn over an icon or over another text, as
 * "text / what it overlaps". Texts are the boxes of their visible lines; icons are the drawn
 * icons and the product mark; of each, only what the boxes that clip it let show.
 */
export function overlappingTexts(scope: string): string[] {
  const slack = 0.5;
  const found: string[] = [];
  type Item = { name: string; box: DOMRect; node: Node };
  const hidden = (el: Element | null) => !el || !!el.closest('.sr-only, [hidden]') || getComputedStyle(el).visibility === 'hidden';
  // What shows of a box: the part inside every box around it that clips (a scrolling list, a
  // rolling figure's cell) and inside the window; null when nothing does.
  const shown = (box: DOMRect, from: Element): DOMRect | null => {
    let [left, top, right, bottom] = [box.left, box.top, box.right, Math.min(box.bottom, window.innerHeight)];
    for (let el: Element | null = from; el && el !== document.documentElement; el = el.parentElement) {
      const style = getComputedStyle(el);
      if (style.overflowX === 'visible' && style.overflowY === 'visible') continue;
      const edge = el.getBoundingClientRect();
      left = Math.max(left, edge.left + el.clientLeft);
      right = Math.min(right, edge.left + el.clientLeft + el.clientWidth);
      top = Math.max(top, edge.top + el.clientTop);
      bottom = Math.min(bottom, edge.top + el.clientTop + el.clientHeight);
    }
    return right - left > 0 && bottom - top > 0 ? new DOMRect(left, top, right - left, bottom - top) : null;
  };
  for (const root of document.querySelectorAll<HTMLElement>(scope)) {
    const texts: Item[] = [];
    const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const text = node.textContent!.trim();
      // A rolling figure's digits pass over one another while they roll, inside their cell.
      if (text === '' || hidden(node.parentElement) || node.parentElement!.closest('p-roll')) continue;
      const range = document.createRange();
      range.selectNodeContents(node);
      for (const line of range.getClientRects()) {
        const box = line.width > 0 && line.height > 0 ? shown(line, node.parentElement!) : null;
        if (box) texts.push({ name: text, box, node });
      }
    }
    const icons: Item[] = [...root.querySelectorAll<HTMLElement>('p-icon, .mark')]
      .filter((el) => !hidden(el))
      .map((el) => {
        const button = el.closest('button');
        const name = button?.getAttribute('aria-label') ?? button?.textContent?.trim() ?? el.className;
        const box = el.getBoundingClientRect();
        return { name: `the icon of ${name}`, box: box.width > 0 && box.height > 0 ? shown(box, el.parentElement!) : null, node: el };
      })
      .filter((i): i is Item => i.box !== null);
    // A text's box is its font's whole height, which may reach past its line into the next one's:
    // two texts collide only when a quarter of the smaller one's height is shared.
    const meet = (a: DOMRect, b: DOMRect, tall: number) =>
      Math.min(a.right, b.right) - Math.max(a.left, b.left) > slack && Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top) > tall;
    // A layer that sticks to an edge of what scrolls, with a background of its own, hides what
    // passes under it: that is not drawn over it.
    const layers = [...root.querySelectorAll<HTMLElement>('*')].filter((el) => {
      const style = getComputedStyle(el);
      return style.position === 'sticky' && style.backgroundColor !== 'rgba(0, 0, 0, 0)' && style.backgroundColor !== 'transparent';
    });
    const under = (item: Item) => layers.some((layer) => !layer.contains(item.node) && meet(item.box, layer.getBoundingClientRect(), slack));
    texts.splice(0, texts.length, ...texts.filter((t) => !under(t)));
    texts.forEach((t, i) => {
      for (const other of texts.slice(i + 1)) {
        if (other.node !== t.node && meet(t.box, other.box, Math.min(t.box.height, other.box.height) / 4)) found.push(`${t.name} / ${other.name}`);
      }
      for (const icon of icons) if (!icon.node.contains(t.node) && meet(t.box, icon.box, slack)) found.push(`${t.name} / ${icon.name}`);
    });
  }
  return [...new Set(found)];
}

/**
 * Words laid out on more than one line within the boxes matching `scope`, as "word (its text)". A
 * word is what lies between spaces, hyphens and slashes; very long ones (paths, IDs) may give way.
 */
export function brokenWords(scope: string): string[] {
  const longest = 24;
  const found: string[] = [];
  for (const root of document.querySelectorAll(scope)) {
    const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const text = node.textContent!;
      if (text.trim() === '' || node.parentElement!.closest('.sr-only, [hidden], p-roll')) continue;
      for (const word of text.matchAll(/[^\s\-/–—]+/g)) {
        if (word[0].length > longest) continue;
        const range = document.createRange();
        range.setStart(node, word.index);
        range.setEnd(node, word.index + word[0].length);
        const boxes = [...range.getClientRects()].filter((r) => r.width > 0);
        // Two boxes that share less than half their height stand on different lines.
        const apart = boxes.some((a) => boxes.some((b) => Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top) < Math.min(a.height, b.height) / 2));
        if (apart) found.push(`${word[0]} (${text.trim()})`);
      }
    }
  }
  return [...new Set(found)];
}

/**
 * Texts within `scope` partly or wholly hidden by a box that clips without scrolling for the user
 * (overflow hidden or clip): a line squeezed under the next one, or content past the window's
 * bottom that nothing scrolls to. What a box the user can scroll hides is not hidden: it scrolls.
 */
export function hiddenTexts(scope: string): string[] {
  const found: string[] = [];
  for (const root of document.querySelectorAll(scope)) {
    const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const parent = node.parentElement!;
      const text = node.textContent!.trim();
      // A rolling figure's cells clip the digits that roll away on purpose.
      if (text === '' || parent.closest('.sr-only, [hidden], p-roll') || getComputedStyle(parent).visibility === 'hidden') continue;
      const range = document.createRange();
      range.selectNodeContents(node);
      for (const line of range.getClientRects()) {
        if (line.width === 0 || line.height === 0) continue;
        let top = line.top;
        let bottom = line.bottom;
        // Up to the first box the user scrolls: that one brings it into view, whatever clips further out.
        let scrolled = false;
        for (let box: HTMLElement | null = parent; box && box !== document.documentElement && !scrolled; box = box.parentElement) {
          const overflow = getComputedStyle(box).overflowY;
          scrolled = overflow === 'auto' || overflow === 'scroll';
          if (overflow !== 'hidden' && overflow !== 'clip') continue;
          const edge = box.getBoundingClientRect();
          top = Math.max(top, edge.top + box.clientTop);
          bottom = Math.min(bottom, edge.top + box.clientTop + box.clientHeight);
        }
        if (!scrolled) bottom = Math.min(bottom, window.innerHeight);
        // A font's box reaches past a tight line a little: a quarter of it hidden is a fault.
        if (Math.max(0, bottom - top) < line.height * 0.75) {
          found.push(text);
          break;
        }
      }
    }
  }
  return [...new Set(found)];
}

/** Fields whose value, or placeholder while empty, is wider than the room the field gives it. */
export function cutFieldTexts(scope: string): string[] {
  const found: string[] = [];
  const context = document.createElement('canvas').getContext('2d')!;
  for (const input of document.querySelectorAll<HTMLInputElement>(`${scope} input:not([type="radio"]):not([type="checkbox"])`)) {
    const text = input.value || input.placeholder;
    if (text === '' || input.getClientRects().length === 0) continue;
    const style = getComputedStyle(input);
    context.font = `${style.fontStyle} ${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
    const room = input.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
    if (context.measureText(text).width > room + 0.5) found.push(text);
  }
  return found;
}

/**
 * Whether the element matching `selector` shows whole: inside the window and every box around it
 * that clips, and the topmost element at its centre.
 */
export function showsWhole(selector: string): boolean {
  const el = document.querySelector<HTMLElement>(selector);
  if (!el) return false;
  const r = el.getBoundingClientRect();
  const slack = 0.5;
  if (r.height === 0 || r.top < -slack || r.bottom > window.innerHeight + slack) return false;
  for (let box = el.parentElement; box && box !== document.documentElement; box = box.parentElement) {
    if (getComputedStyle(box).overflowY === 'visible') continue;
    const edge = box.getBoundingClientRect();
    if (r.top < edge.top + box.clientTop - slack || r.bottom > edge.top + box.clientTop + box.clientHeight + slack) return false;
  }
  const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
  return !!hit && (el.contains(hit) || hit.contains(el));
}

/** Names that give way with an ellipsis but show less than three letters' room of themselves. */
export function squeezedNames(scope: string): string[] {
  const found: string[] = [];
  for (const el of document.querySelectorAll<HTMLElement>(`${scope} *`)) {
    const style = getComputedStyle(el);
    const text = (el.textContent ?? '').trim();
    if (style.textOverflow !== 'ellipsis' || text === '' || el.getClientRects().length === 0 || el.closest('.sr-only')) continue;
    const least = Math.min(el.scrollWidth, 3 * parseFloat(style.fontSize));
    if (el.clientWidth < least - 1) found.push(text);
  }
  return found;
}

/**
 * Icons drawn past the edge of the button that holds them, or, in a button that holds nothing
 * else, off its centre (the engine's padding left it less room than the icon's width, so it
 * spills towards the right, past the button once the desktop's font is larger), named by the
 * button.
 */
export function misplacedIcons(): string[] {
  const slack = 0.5;
  const found: string[] = [];
  for (const icon of document.querySelectorAll<HTMLElement>('button p-icon')) {
    const button = icon.closest('button')!;
    const r = icon.getBoundingClientRect();
    const b = button.getBoundingClientRect();
    if (r.width === 0 || b.width === 0) continue;
    const alone = (button.textContent ?? '').trim() === '';
    const outside = r.left < b.left - slack || r.right > b.right + slack || r.top < b.top - slack || r.bottom > b.bottom + slack;
    const offCentre = alone && Math.abs((r.left - b.left) - (b.right - r.right)) > 2 * slack + 0.5;
    if (outside || offCentre) {
      const name = button.getAttribute('aria-label') ?? button.textContent?.trim() ?? '';
      found.push(`${name}: icon ${r.left.toFixed(1)}–${r.right.toFixed(1)} in button ${b.left.toFixed(1)}–${b.right.toFixed(1)}`);
    }
  }
  return found;
}

/**
 * How far each box that scrolls is scrolled, by a name of the box (its tag and classes, with its
 * place among its like when there are more). Runs in the page.
 */
export function scrollPlaces(): Record<string, number> {
  const places: Record<string, number> = {};
  for (const el of document.querySelectorAll<HTMLElement>('*')) {
    const { overflowY } = getComputedStyle(el);
    if ((overflowY !== 'auto' && overflowY !== 'scroll') || el.scrollHeight <= el.clientHeight + 1) continue;
    const base = `${el.tagName.toLowerCase()}${[...el.classList].filter((c) => !c.startsWith('ng-')).map((c) => `.${c}`).join('')}`;
    let name = base;
    for (let n = 2; name in places; n++) name = `${base} (${n})`;
    places[name] = el.scrollTop;
  }
  return places;
}

/** The window's size. Runs in the page. */
export function windowSize(): [number, number] {
  return [innerWidth, innerHeight];
}

/**
 * Durations ("5 h 25", "45 min", "+ 1 h 00") laid out on more than one line within the boxes
 * matching `scope`, as "duration (its text)": a number parted from its unit reads as two figures.
 */
export function brokenDurations(scope: string): string[] {
  const found: string[] = [];
  const duration = /(?:[+\-−±]\s)?\d+\s(?:h(?:\s\d\d)?|min)(?![\p{L}\d])/gu;
  for (const root of document.querySelectorAll(scope)) {
    const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const text = node.textContent!;
      if (text.trim() === '' || node.parentElement!.closest('.sr-only, [hidden], p-roll')) continue;
      for (const match of text.matchAll(duration)) {
        const range = document.createRange();
        range.setStart(node, match.index);
        range.setEnd(node, match.index + match[0].length);
        const boxes = [...range.getClientRects()].filter((r) => r.width > 0);
        // Two boxes that share less than half their height stand on different lines.
        const apart = boxes.some((a) => boxes.some((b) => Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top) < Math.min(a.height, b.height) / 2));
        if (apart) found.push(`${match[0]} (${text.trim()})`);
      }
    }
  }
  return [...new Set(found)];
}

/**
 * The Settings › Week chart: a column, or a text of a column, that leaves the plot's width (the plot
 * or a text of the figures under it, its card's), as "what (how far)"; a text of the figures over
 * two lines.
 */
export function weekPlotFaults(): string[] {
  const slack = 0.5;
  const plot = document.querySelector<HTMLElement>('app-week-tab .plot')!;
  const chart = plot.getBoundingClientRect();
  const card = plot.closest('.card')!.getBoundingClientRect();
  const found: string[] = [];
  const past = (r: DOMRect, edge: DOMRect) => Math.max(edge.left - r.left, r.right - edge.right, 0);
  if (past(chart, card) > slack) found.push(`the chart (${past(chart, card).toFixed(1)} px out of its card)`);
  const boxes: [HTMLElement, DOMRect][] = [...plot.querySelectorAll<HTMLElement>('.column')].map((column) => [column, chart]);
  for (const [column] of boxes) {
    const name = column.querySelector('.sr-only')?.textContent?.trim() ?? '';
    const out = past(column.getBoundingClientRect(), chart);
    if (out > slack) found.push(`column ${name.split(',')[0]} (${out.toFixed(1)} px out)`);
  }
  const figures = plot.parentElement!.querySelector<HTMLElement>('.figures');
  if (figures) boxes.push([figures, card]);
  for (const [box, edge] of boxes) {
    const walker = document.createTreeWalker(box, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const text = node.textContent!.trim();
      const parent = node.parentElement!;
      if (text === '' || parent.closest('.sr-only, [hidden]') || getComputedStyle(parent).visibility === 'hidden') continue;
      const range = document.createRange();
      range.selectNodeContents(node);
      const lines = [...range.getClientRects()].filter((line) => line.width > 0);
      for (const line of lines) {
        const away = past(line, edge);
        if (away > slack) found.push(`"${text}" (${away.toFixed(1)} px out)`);
      }
      // A line per day under the plot: a day's text over two lines no longer stands beside its figures.
      if (box === figures && lines.some((a) => lines.some((b) => a.bottom <= b.top))) found.push(`"${text}" (over two lines)`);
    }
  }
  return [...new Set(found)];
}
