// Measurements taken inside the page. Each function is self-contained (no imports, no outer
// variables) because its source is sent to the browser: to Chromium as `page.evaluate(fn)`, to
// WebKitGTK as a WebDriver script (see webkit.ts). Both engines thus measure with the same code.

/**
 * Controls and state words drawn narrower than their text, or past the window's edge. Titles of
 * lots and paths may give way with an ellipsis; buttons, tabs, choices, key hints and the
 * popover's date-and-state line may not.
 */
export function cutTexts(): string[] {
  const cut: string[] = [];
  const selector = 'button, button .label, [role="radio"], [role="tab"], kbd, .subtitle, .subtitle .part, .span, .chord, h2, .hint';
  for (const el of document.querySelectorAll<HTMLElement>(selector)) {
    const rect = el.getBoundingClientRect();
    // Names that give way on purpose, and rows that scroll sideways, are not cut.
    if (rect.width === 0 || rect.height === 0 || el.closest('.sr-only, .ellipsis, .scroll-x')) continue;
    const text = (el.textContent ?? '').trim();
    if (text === '') continue;
    if (el.scrollWidth > el.clientWidth + 1 || rect.right > window.innerWidth + 1) cut.push(text);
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

/** The week chart's labels whose text is drawn over a bar (more than half a pixel each way). */
export function labelsOverBars(): string[] {
  const area = document.querySelector<HTMLElement>('.weeks')!;
  const bars = [...area.querySelectorAll<HTMLElement>('.bar')].map((b) => b.getBoundingClientRect()).filter((b) => b.width > 0 && b.height > 0);
  const over: string[] = [];
  for (const label of area.querySelectorAll<HTMLElement>('.label')) {
    const text = label.textContent!.trim();
    if (text === '') continue;
    // The text itself, not the label's box: a box may be taller than the glyphs it holds.
    const range = document.createRange();
    range.selectNodeContents(label);
    const ink = range.getBoundingClientRect();
    const hit = bars.some((b) => Math.min(ink.right, b.right) - Math.max(ink.left, b.left) > 0.5 && Math.min(ink.bottom, b.bottom) - Math.max(ink.top, b.top) > 0.5);
    if (hit) over.push(text);
  }
  return over;
}

/** Figures (the stats cards' big numbers) laid out on more than one line. */
export function brokenFigures(): string[] {
  const broken: string[] = [];
  for (const el of document.querySelectorAll<HTMLElement>('.big')) {
    const range = document.createRange();
    range.selectNodeContents(el);
    const lines = new Set([...range.getClientRects()].filter((r) => r.width > 0).map((r) => Math.round(r.bottom)));
    if (lines.size > 1) broken.push((el.textContent ?? '').trim());
  }
  return broken;
}
