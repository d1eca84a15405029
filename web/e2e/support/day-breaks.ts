// What both engines check of the breaks on the Day tab's timeline: each break that can be edited is
// what the page draws at its middle (not a bar over it), it stands apart from any bar in every theme,
// and a click there opens that break's form. The in-page functions are self-contained (see in-page.ts).
import assert from 'node:assert/strict';

/** The resumed demo day: one lot paused for half an hour and resumed, its two pieces one bar. */
export const BREAKS_SCENARIO = 'day-resumed';

/** The English title of the break inside the paused and resumed lot's bar. */
export const INNER_BREAK = /^Break (\d\d:\d\d) → (\d\d:\d\d), 0\u00a0h\u00a030: edit or delete$/;

export interface BreakPoint {
  title: string;
  /** The break's middle, in CSS px from the window's top left. */
  x: number;
  y: number;
  /** What the page draws topmost there: "break" when it is the break itself. */
  top: string;
}

/** Runs in the page: the timeline's breaks that can be edited, with their middles, the timeline brought into view. */
export function editableBreaks(): BreakPoint[] {
  document.querySelector('app-day-timeline')?.scrollIntoView({ block: 'center' });
  return [...document.querySelectorAll<HTMLElement>('app-day-timeline button.pause')].map((el) => {
    const box = el.getBoundingClientRect();
    const x = box.left + box.width / 2;
    const y = box.top + box.height / 2;
    const hit = document.elementFromPoint(x, y);
    const top = hit === el || el.contains(hit) ? 'break' : hit ? `${hit.tagName.toLowerCase()}.${[...hit.classList].join('.')}` : 'nothing';
    return { title: el.title, x, y, top };
  });
}

/** The least contrasts of a break, by theme: against the bars (its fill or its dashes) and against the track around it (its dashes). */
export interface BreakContrast {
  theme: string;
  bars: number;
  track: number;
}

/**
 * Runs in the page: for each theme, the contrast of the first break against every colour a bar may
 * take (the six parent colours and the neutral one), taking the better of its fill and its dashes, and
 * of its dashes against the card's background. The page's theme is put back afterwards.
 */
export function breakContrasts(): BreakContrast[] {
  const root = document.documentElement;
  const kept = root.getAttribute('data-theme');
  const pause = document.querySelector<HTMLElement>('app-day-timeline button.pause')!;
  const card = document.querySelector<HTMLElement>('app-day-timeline')!;
  const probe = document.createElement('span');
  document.body.append(probe);
  const rgb = (text: string): number[] => (text.match(/[\d.]+/g) ?? []).map(Number);
  const resolved = (value: string): number[] => {
    probe.style.color = value;
    return rgb(getComputedStyle(probe).color);
  };
  const luminance = ([r, g, b]: number[]) => {
    const [lr, lg, lb] = [r, g, b].map((c) => {
      const s = c / 255;
      return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * lr + 0.7152 * lg + 0.0722 * lb;
  };
  const contrast = (a: number[], b: number[]) => {
    const [high, low] = [luminance(a), luminance(b)].sort((x, y) => y - x);
    return (high + 0.05) / (low + 0.05);
  };
  // A see-through fill shows the bar itself.
  const fillOver = (fill: number[], bar: number[]) => (fill.length === 4 && fill[3] === 0 ? bar : fill.slice(0, 3));
  const barColours = [
    '--color-project-blue', '--color-project-coral', '--color-project-jade', '--color-project-pink',
    '--color-status-warning', '--color-accent-fill', '--color-icon-default',
  ];
  const found: BreakContrast[] = [];
  for (const theme of ['light', 'dark', 'contrast']) {
    root.setAttribute('data-theme', theme);
    const style = getComputedStyle(pause);
    const fill = rgb(style.backgroundColor);
    const dashes = rgb(style.borderTopColor).slice(0, 3);
    const bars = barColours.map((name) => {
      const bar = resolved(`var(${name})`).slice(0, 3);
      return Math.max(contrast(fillOver(fill, bar), bar), contrast(dashes, bar));
    });
    const track = contrast(dashes, rgb(getComputedStyle(card).backgroundColor).slice(0, 3));
    found.push({ theme, bars: Math.round(Math.min(...bars) * 100) / 100, track: Math.round(track * 100) / 100 });
  }
  probe.remove();
  if (kept == null) root.removeAttribute('data-theme');
  else root.setAttribute('data-theme', kept);
  return found;
}

/** Runs in the page: the start and end fields of the open break form, or null while none is open. */
export function breakFormTimes(): [string, string] | null {
  const fields = [...document.querySelectorAll<HTMLInputElement>('app-day-tab .pause-form input')];
  return fields.length >= 2 ? [fields[0].value, fields[1].value] : null;
}

/**
 * Reads the breaks until two readings 200 ms apart agree: the Day tab's parts pop in and its
 * overview and entries push the timeline down as they come, and a point read before then is stale.
 */
export async function settledBreaks(read: () => Promise<BreakPoint[]>): Promise<BreakPoint[]> {
  let last = await read();
  for (let i = 0; i < 50; i++) {
    await new Promise((resolve) => setTimeout(resolve, 200));
    const next = await read();
    if (JSON.stringify(next) === JSON.stringify(last) && next.length > 0) return next;
    last = next;
  }
  return last;
}

/** Checks that every break is drawn on top and returns the middle of the one inside the lot's bar. */
export function innerBreakOf(points: BreakPoint[]): BreakPoint {
  assert.ok(points.length >= 2, `the resumed day has its breaks: ${JSON.stringify(points)}`);
  assert.deepEqual(points.filter((p) => p.top !== 'break'), [], 'every break is what the page draws at its middle');
  const inner = points.find((p) => INNER_BREAK.test(p.title));
  assert.ok(inner, `the break inside the resumed lot: ${JSON.stringify(points.map((p) => p.title))}`);
  return inner;
}

/** Checks that a break stands apart (3:1, as a control's boundary must) from every bar and from the track, in every theme. */
export function assertBreaksStandOut(contrasts: BreakContrast[]): void {
  assert.equal(contrasts.length, 3);
  assert.deepEqual(contrasts.filter((c) => c.bars < 3 || c.track < 3), [], 'a break against a bar and against the track');
}
