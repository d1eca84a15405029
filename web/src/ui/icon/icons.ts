/**
 * Line icons on a 24 × 24 grid, drawn with round strokes of width 2 in the current colour.
 * Each shape is a path ("M…"), a circle ("c cx cy r") or a rectangle ("r x y w h rx");
 * a leading "*" fills the shape instead of stroking it.
 */
export const ICONS: Readonly<Record<string, readonly string[]>> = {
  play: ['M7 4.8v14.4a1.2 1.2 0 0 0 1.8 1l11.4-7.2a1.2 1.2 0 0 0 0-2L8.8 3.8A1.2 1.2 0 0 0 7 4.8z'],
  stop: ['r 5 5 14 14 2.5'],
  pause: ['r 6 4 4 16 1.5', 'r 14 4 4 16 1.5'],
  swap: ['M16 3l4 4-4 4', 'M20 7H4', 'M8 21l-4-4 4-4', 'M4 17h16'],
  back: ['M19 12H5', 'M12 19l-7-7 7-7'],
  'external-link': ['M15 3h6v6', 'M10 14L21 3', 'M18 13v6a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2V8a2 2 0 0 1 2-2h6'],
  send: ['M22 2L11 13', 'M22 2l-7 20-4-9-9-4z'],
  'chevron-left': ['M15 18l-6-6 6-6'],
  'chevron-right': ['M9 18l6-6-6-6'],
  'chevron-down': ['M6 9l6 6 6-6'],
  'chevron-up': ['M18 15l-6-6-6 6'],
  alert: ['M10.3 3.9L1.8 18a2 2 0 0 0 1.7 3h17a2 2 0 0 0 1.7-3L13.7 3.9a2 2 0 0 0-3.4 0z', 'M12 9v4', 'M12 17h.01'],
  info: ['c 12 12 10', 'M12 16v-4', 'M12 8h.01'],
  check: ['M20 6L9 17l-5-5'],
  x: ['M18 6L6 18', 'M6 6l12 12'],
  plus: ['M12 5v14', 'M5 12h14'],
  term: ['M4 17l6-6-6-6', 'M12 19h8'],
  settings: [
    'c 12 12 3',
    'M12 2v3', 'M12 19v3', 'M2 12h3', 'M19 12h3',
    'M4.9 4.9l2.1 2.1', 'M17 17l2.1 2.1', 'M4.9 19.1L7 17', 'M17 7l2.1-2.1',
    'c 12 12 7',
  ],
  sliders: ['M4 6h16', 'M4 12h16', 'M4 18h16', '*c 9 6 2', '*c 15 12 2', '*c 7 18 2'],
  plug: ['M9 2v6', 'M15 2v6', 'M6 8h12v3a6 6 0 0 1-12 0z', 'M12 17v5'],
  key: ['c 7.5 15.5 4.5', 'M10.7 12.3L21 2', 'M16 7l3 3', 'M19 4l2 2'],
  power: ['M12 2v10', 'M18.4 6.6a9 9 0 1 1-12.8 0'],
  app: ['r 3 4 18 16 2', 'M3 9h18'],
  layout: ['r 3 3 7 9 1', 'r 14 3 7 5 1', 'r 14 12 7 9 1', 'r 3 16 7 5 1'],
  monitor: ['r 2 3 20 14 2', 'M8 21h8', 'M12 17v4'],
  'file-text': ['M14 2H6a2 2 0 0 0-2 2v16a2 2 0 0 0 2 2h12a2 2 0 0 0 2-2V8z', 'M14 2v6h6', 'M16 13H8', 'M16 17H8', 'M10 9H8'],
  folder: ['M4 20h16a2 2 0 0 0 2-2V8a2 2 0 0 0-2-2h-7.9a2 2 0 0 1-1.7-.9l-.8-1.2A2 2 0 0 0 7.9 3H4a2 2 0 0 0-2 2v13a2 2 0 0 0 2 2z'],
  copy: ['r 8 8 14 14 2', 'M4 16a2 2 0 0 1-2-2V4a2 2 0 0 1 2-2h10a2 2 0 0 1 2 2'],
  calendar: ['r 3 4 18 18 2', 'M16 2v4', 'M8 2v4', 'M3 10h18'],
  'calendar-range': ['r 3 4 18 18 2', 'M16 2v4', 'M8 2v4', 'M3 10h18', 'M17 14h-6', 'M13 18H7', 'M7 14h.01', 'M17 18h.01'],
  'chart-column': ['M3 3v18h18', 'M18 17V9', 'M13 17V5', 'M8 17v-3'],
  edit: ['M12 20h9', 'M16.5 3.5a2.1 2.1 0 0 1 3 3L7 19l-4 1 1-4z'],
  trash: ['M3 6h18', 'M19 6v14a2 2 0 0 1-2 2H7a2 2 0 0 1-2-2V6', 'M8 6V4a2 2 0 0 1 2-2h4a2 2 0 0 1 2 2v2', 'M10 11v6', 'M14 11v6'],
  tag: ['M12.6 2.6A2 2 0 0 0 11.2 2H4a2 2 0 0 0-2 2v7.2a2 2 0 0 0 .6 1.4l8.7 8.7a2.4 2.4 0 0 0 3.4 0l6.6-6.6a2.4 2.4 0 0 0 0-3.4z', '*c 7.5 7.5 1.5'],
  palette: [
    'M12 22a10 10 0 1 1 10-10c0 2.8-2.2 4-4 4h-2a2 2 0 0 0-1.5 3.3c.6.7.2 2.7-2.5 2.7z',
    '*c 13.5 6.5 1.2', '*c 17.5 10.5 1.2', '*c 8.5 7.5 1.2', '*c 6.5 12.5 1.2',
  ],
  sun: ['c 12 12 4', 'M12 2v2', 'M12 20v2', 'M4.9 4.9l1.4 1.4', 'M17.7 17.7l1.4 1.4', 'M2 12h2', 'M20 12h2', 'M6.3 17.7l-1.4 1.4', 'M19.1 4.9l-1.4 1.4'],
  moon: ['M12 3a6 6 0 0 0 9 9 9 9 0 1 1-9-9z'],
  contrast: ['c 12 12 10', '*M12 2a10 10 0 0 1 0 20z'],
  refresh: ['M3 12a9 9 0 0 1 15.7-6L21 8', 'M21 3v5h-5', 'M21 12a9 9 0 0 1-15.7 6L3 16', 'M8 16H3v5'],
  sparkles: [
    'M12 3l1.9 5.8a2 2 0 0 0 1.3 1.3L21 12l-5.8 1.9a2 2 0 0 0-1.3 1.3L12 21l-1.9-5.8a2 2 0 0 0-1.3-1.3L3 12l5.8-1.9a2 2 0 0 0 1.3-1.3z',
    'M5 3v4', 'M3 5h4', 'M19 17v4', 'M17 19h4',
  ],
  more: ['c 5 12 1', 'c 12 12 1', 'c 19 12 1'],
};

export interface IconShape {
  kind: 'path' | 'circle' | 'rect';
  filled: boolean;
  values: string[];
}

export function iconShapes(name: string): IconShape[] {
  const list = Object.prototype.hasOwnProperty.call(ICONS, name) ? ICONS[name] : [];
  return list.map((raw) => {
    const filled = raw.startsWith('*');
    const text = filled ? raw.slice(1) : raw;
    if (text.startsWith('c ')) return { kind: 'circle', filled, values: text.slice(2).split(' ') };
    if (text.startsWith('r ')) return { kind: 'rect', filled, values: text.slice(2).split(' ') };
    return { kind: 'path', filled, values: [text] };
  });
}
