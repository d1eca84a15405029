// The focus ring of the focused control, measured inside the page: its colour against what lies
// under it in every theme and accent, and the texts it runs through. Self-contained, like
// in-page.ts: the same source is sent to Chromium and to WebKitGTK.

/** Every theme with every accent, the hidden one included. */
export const THEME_PAIRS: readonly (readonly [string, string])[] = ['dark', 'light', 'contrast'].flatMap((theme) =>
  ['pendro', 'morvane', 'jade', 'ostrel', 'unicorn'].map((accent) => [theme, accent] as const),
);

export interface RingReading {
  /** The focused control: its tag, its accessible name or text, shortened. */
  control: string;
  /** No ring at all: the focus cannot be seen. */
  missing: boolean;
  /** The theme and accent pairs whose ring reads under 3 : 1 against its surroundings, with the ratio. */
  faint: string[];
  /**
   * The pairs whose ring reads under 3 : 1 against what it touches inside: the control's own fill
   * (a filled button, a switch that is on), or the gap drawn between them.
   */
  againstFill: string[];
  /** Boxes that cut the ring off: a scrolling or clipping ancestor, a mask (a fading edge) it lies under or outside of. */
  cut: string[];
  /** Texts the ring runs through: its neighbours', or its own control's where they reach its edge. */
  crosses: string[];
}

/** Measures the ring of the focused element; none when nothing but the page has the focus. */
export function readFocusRing(pairs: readonly (readonly [string, string])[]): RingReading | null {
  const focused = document.activeElement as HTMLElement | null;
  if (!focused || focused === document.body || focused === document.documentElement) return null;
  // Measure the final state: no colour or ring halfway through a transition.
  let still = document.getElementById('ring-probe-still');
  if (!still) {
    still = document.createElement('style');
    still.id = 'ring-probe-still';
    still.textContent = '*, *::before, *::after { transition: none !important; animation: none !important; }';
    document.head.append(still);
  }

  type Rgba = [number, number, number, number];
  const probe = document.createElement('span');
  document.body.append(probe);
  const parse = (text: string): Rgba => {
    // Computed colours come as rgb(), rgba() or color(srgb ...): normalise through a probe when unsure.
    let m = text.match(/^rgba?\(([^)]*)\)$/);
    if (!m) {
      probe.style.color = '';
      probe.style.color = text;
      m = getComputedStyle(probe).color.match(/^rgba?\(([^)]*)\)$/);
    }
    if (m) {
      const v = m[1].split(/[ ,/]+/).filter((s) => s !== '').map(Number);
      return [v[0], v[1], v[2], v[3] ?? 1];
    }
    const c = text.match(/color\(srgb ([\d.]+) ([\d.]+) ([\d.]+)(?: \/ ([\d.]+))?\)/);
    if (c) return [Number(c[1]) * 255, Number(c[2]) * 255, Number(c[3]) * 255, c[4] == null ? 1 : Number(c[4])];
    return [0, 0, 0, 0];
  };
  const over = (top: Rgba, under: Rgba): Rgba => {
    const a = top[3];
    return [top[0] * a + under[0] * (1 - a), top[1] * a + under[1] * (1 - a), top[2] * a + under[2] * (1 - a), 1];
  };
  const luminance = ([r, g, b]: Rgba) => {
    const lin = (v: number) => {
      const s = v / 255;
      return s <= 0.04045 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
    };
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
  };
  const ratio = (a: Rgba, b: Rgba) => {
    const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
    return (hi + 0.05) / (lo + 0.05);
  };
  /** The colour under an element's box: its backgrounds and its ancestors', laid over one another. */
  const backdrop = (from: Element | null): Rgba => {
    const layers: Rgba[] = [];
    for (let el = from; el; el = el.parentElement) {
      const bg = parse(getComputedStyle(el).backgroundColor);
      if (bg[3] > 0) layers.push(bg);
      if (bg[3] >= 1) break;
    }
    let colour: Rgba = [255, 255, 255, 1];
    for (const layer of layers.reverse()) colour = over(layer, colour);
    return colour;
  };

  /** gap: the colour of a band drawn between the box and its ring, when there is one. */
  interface Ring { owner: HTMLElement; colour: string; outer: number; inner: number; gap: string | null }
  /**
   * The ring a box draws: an outline, or a box shadow without offset or blur that spreads (the
   * widest one outside, a narrower one under it being the gap between the box and the ring).
   */
  const ringOf = (el: HTMLElement): Ring | null => {
    const style = getComputedStyle(el);
    const width = parseFloat(style.outlineWidth);
    if (style.outlineStyle !== 'none' && width > 0) {
      const offset = parseFloat(style.outlineOffset) || 0;
      return { owner: el, colour: style.outlineColor, outer: offset + width, inner: offset, gap: null };
    }
    if (style.boxShadow === 'none') return null;
    const bands: { colour: string; spread: number; inset: boolean }[] = [];
    for (const shadow of style.boxShadow.split(/,(?![^(]*\))/)) {
      const colour = shadow.match(/(rgba?\([^)]*\)|color\([^)]*\))/)?.[1] ?? '';
      const lengths = shadow.replace(colour, '').match(/-?[\d.]+px/g)?.map(parseFloat) ?? [];
      const [x = 0, y = 0, blur = 0, spread = 0] = lengths;
      if (x !== 0 || y !== 0 || blur !== 0 || spread < 1 || parse(colour)[3] === 0) continue;
      bands.push({ colour, spread, inset: shadow.includes('inset') });
    }
    const inset = bands.find((b) => b.inset);
    if (inset) return { owner: el, colour: inset.colour, outer: 0, inner: -inset.spread, gap: null };
    bands.sort((a, b) => b.spread - a.spread);
    if (bands.length === 0) return null;
    const [ring, gap] = bands;
    return { owner: el, colour: ring.colour, outer: ring.spread, inner: gap ? gap.spread : 0, gap: gap ? gap.colour : null };
  };

  let ring: Ring | null = null;
  for (let el: HTMLElement | null = focused, depth = 0; el && depth < 4 && !ring; el = el.parentElement, depth++) ring = ringOf(el);
  const label = (focused.getAttribute('aria-label') ?? focused.getAttribute('title') ?? focused.textContent ?? '').trim().replace(/\s+/g, ' ');
  const control = `${focused.tagName.toLowerCase()} "${label.slice(0, 40) || (focused as HTMLInputElement).value || ''}"`;
  if (!ring) {
    probe.remove();
    return { control, missing: true, faint: [], againstFill: [], crosses: [], cut: [] };
  }
  const found = ring;
  const inset = found.inner < 0;

  const root = document.documentElement;
  const was = [root.getAttribute('data-theme'), root.getAttribute('data-accent')];
  // Previews drawn in the page's theme (the accent tiles) follow it, as they do when the user changes it.
  const mirrors = [...document.querySelectorAll<HTMLElement>('body [data-theme]')].filter((el) => el.dataset['theme'] === was[0]);
  const faint: string[] = [];
  const againstFill: string[] = [];
  for (const [theme, accent] of pairs) {
    root.setAttribute('data-theme', theme);
    root.setAttribute('data-accent', accent);
    for (const el of mirrors) el.dataset['theme'] = theme;
    const now = ringOf(found.owner);
    const ringColour = now?.colour ?? 'transparent';
    const under = backdrop(inset ? found.owner : found.owner.parentElement);
    const drawn = over(parse(ringColour), under);
    const r = ratio(drawn, under);
    if (r < 3) faint.push(`${theme}/${accent} ${r.toFixed(2)}`);
    // An outer ring drawn right against the control touches its fill, or the gap drawn between them.
    if (!inset && found.inner <= 0) {
      const fill = parse(getComputedStyle(found.owner).backgroundColor);
      if (fill[3] > 0) {
        const f = ratio(drawn, over(fill, under));
        if (f < 3) againstFill.push(`${theme}/${accent} ${f.toFixed(2)}`);
      }
    } else if (!inset && now?.gap) {
      const gap = over(parse(now.gap), under);
      const g = ratio(drawn, gap);
      if (g < 3) againstFill.push(`${theme}/${accent} gap ${g.toFixed(2)}`);
    }
  }
  for (const el of mirrors) el.dataset['theme'] = was[0]!;
  if (was[0] != null) root.setAttribute('data-theme', was[0]);
  if (was[1] != null) root.setAttribute('data-accent', was[1]);
  probe.remove();

  // The band the ring paints, and the texts laid out inside it.
  const box = found.owner.getBoundingClientRect();
  const grow = (d: number) => ({ left: box.left - d, top: box.top - d, right: box.right + d, bottom: box.bottom + d });
  const outer = grow(Math.max(found.outer, 0));
  const inner = grow(found.inner);
  const crosses: string[] = [];
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const text = node.textContent!.trim();
    const parent = node.parentElement;
    if (text === '' || !parent || parent.closest('.sr-only, [aria-hidden="true"]')) continue;
    const range = document.createRange();
    range.selectNodeContents(node);
    for (const r of range.getClientRects()) {
      // Layout rounds to fractions of a pixel: a quarter of one is no overlap.
      const t = { left: r.left + 0.25, top: r.top + 0.25, right: r.right - 0.25, bottom: r.bottom - 0.25 };
      if (t.right <= t.left || t.bottom <= t.top) continue;
      if (!(t.left < outer.right && t.right > outer.left && t.top < outer.bottom && t.bottom > outer.top)) continue;
      // Only what is drawn: not hidden, and not scrolled or clipped out of a box that clips.
      let seen = true;
      for (let el: Element | null = parent; el && seen; el = el.parentElement) {
        const s = getComputedStyle(el);
        if (s.visibility === 'hidden' || s.opacity === '0' || s.display === 'none') seen = false;
        if (seen && el !== document.body && (s.overflowX !== 'visible' || s.overflowY !== 'visible')) {
          const clip = el.getBoundingClientRect();
          t.left = Math.max(t.left, clip.left);
          t.top = Math.max(t.top, clip.top);
          t.right = Math.min(t.right, clip.right);
          t.bottom = Math.min(t.bottom, clip.bottom);
          seen = t.right > t.left && t.bottom > t.top;
        }
      }
      const inOuter = t.left < outer.right && t.right > outer.left && t.top < outer.bottom && t.bottom > outer.top;
      const insideInner = t.left >= inner.left && t.right <= inner.right && t.top >= inner.top && t.bottom <= inner.bottom;
      if (seen && inOuter && !insideInner) {
        crosses.push(text.slice(0, 40));
        break;
      }
    }
  }

  // What cuts the ring off: an ancestor that clips (the ring's band past its edge), a mask (the
  // ring outside the masked box, or in a band that fades: a scrolling area's edge).
  const cut: string[] = [];
  const name = (el: Element) => `${el.tagName.toLowerCase()}${el.classList.length ? '.' + [...el.classList].join('.') : ''}`;
  const slack = 0.5;
  for (let el: Element | null = found.owner; el && el !== document.body && el !== document.documentElement; el = el.parentElement) {
    const s = getComputedStyle(el);
    const edge = el.getBoundingClientRect();
    const masked = (s.maskImage || s.getPropertyValue('-webkit-mask-image') || 'none') !== 'none';
    const past = outer.left < edge.left - slack || outer.top < edge.top - slack || outer.right > edge.right + slack || outer.bottom > edge.bottom + slack;
    if (el !== found.owner && (s.overflowX !== 'visible' || s.overflowY !== 'visible')) {
      // A box that clips, clips at its padding edge: inside its borders and its scrollbars.
      const inside = {
        left: edge.left + el.clientLeft, top: edge.top + el.clientTop,
        right: edge.left + el.clientLeft + el.clientWidth, bottom: edge.top + el.clientTop + el.clientHeight,
      };
      const sides = [
        s.overflowX !== 'visible' && outer.left < inside.left - slack ? 'left' : '',
        s.overflowX !== 'visible' && outer.right > inside.right + slack ? 'right' : '',
        s.overflowY !== 'visible' && outer.top < inside.top - slack ? 'top' : '',
        s.overflowY !== 'visible' && outer.bottom > inside.bottom + slack ? 'bottom' : '',
      ].filter((side) => side !== '');
      if (sides.length > 0) cut.push(`clipped by ${name(el)} (${sides.join(', ')})`);
    }
    // A mask cuts what lies outside the box, as a box that clips does: said once, where nothing else said it.
    if (masked && past && (el === found.owner || !cut.some((c) => c.startsWith(`clipped by ${name(el)} `)))) cut.push(`outside the mask of ${name(el)}`);
    if (masked && el.classList.contains('p-fade-y')) {
      const start = parseFloat(s.getPropertyValue('--fade-start')) || 0;
      const end = parseFloat(s.getPropertyValue('--fade-end')) || 0;
      if ((start > 0 && outer.top < edge.top + start) || (end > 0 && outer.bottom > edge.bottom - end)) cut.push(`under the fading edge of ${name(el)}`);
    }
    if (masked && el.classList.contains('p-fade-x')) {
      const start = parseFloat(s.getPropertyValue('--fade-start')) || 0;
      const end = parseFloat(s.getPropertyValue('--fade-end')) || 0;
      if ((start > 0 && outer.left < edge.left + start) || (end > 0 && outer.right > edge.right - end)) cut.push(`under the fading edge of ${name(el)}`);
    }
    if (s.position === 'fixed' || el.matches(':modal')) break;
  }
  return { control, missing: false, faint, againstFill, crosses, cut };
}
