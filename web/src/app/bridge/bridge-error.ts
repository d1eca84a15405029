/** A text key and the values it is filled with. */
export interface RefusalWords {
  key: string;
  values: Readonly<Record<string, string>>;
}

/** An entry a refusal met: the one a start or a span ran into, or the one a moved break would empty. */
export interface MetEntry {
  id: number;
  /** The lot's title, as the page names a lot. */
  lot: string;
  start: number;
  /** Now, while it runs. */
  end: number;
  open: boolean;
}

/**
 * What the native side raised a refusal on, where one code covers several situations. Each member
 * is there only when the raise site knew it. `rule` is a short word: overlap "span", "inside",
 * "before"; empty_entry "reversed", "before_run", "entry_before", "entry_after", "running_after";
 * invalid_pause "reversed", "untracked", "passed", "planned_overlap", "not_adjacent",
 * "planned_gone", "outside_run"; invalid_project "name_taken", "folder_taken", "folder_relative",
 * "folder_lines", "folder_long".
 */
export interface RefusalFacts {
  rule?: string;
  entry?: MetEntry;
  /** The planned break met. */
  pause?: { id: number; start: number; end: number };
  /** The instant crossed: the first start left free, or the bound a break may not pass. */
  bound?: number;
  /** The refused instant (a start, an end still to come) and the clock it was checked against. */
  at?: number;
  now?: number;
  /** The entry an undo would have written back, where its span met `entry`. */
  restored?: MetEntry;
  /**
   * Around a closed `restored`, the time the other entries leave it once `entry` is out of the way
   * (bounded by its day and now): times offered to type back lie within it. Absent where another
   * entry (the running one too) also lies over `restored`: no change to `entry` alone frees it.
   */
  free?: { start: number; end: number };
  /** A project refused: the name or the folder line it was refused for, as cleaned. */
  name?: string;
  folder?: string;
  /** The other project that has that name or holds that folder, and whether it is archived. */
  project?: string;
  archived?: boolean;
  /** The folder as that other project writes it, where it is to be looked for. */
  held?: string;
}

/** An error as the stores keep it: the native {code, message} record, or one made to look like it. */
export interface BridgeError {
  code: string;
  message: string;
  /** The facts the refusal was raised on, when the native side sends them. */
  facts?: RefusalFacts;
  /**
   * The page's own words for a refusal whose code answers several situations, chosen from the form
   * it came from and what was sent; shown instead of the code's text.
   */
  words?: RefusalWords;
}

/** Tells a refusal in words that fit what was asked. */
export type Explain = (error: BridgeError) => BridgeError;

/** The error told in the page's own words. */
export function withWords(error: BridgeError, key: string, values: Readonly<Record<string, string>> = {}): BridgeError {
  return { ...error, words: { key, values } };
}

/** The step, its refusal told in other words when `explain` is given. */
export function explained<T>(step: () => Promise<T>, explain?: Explain): () => Promise<T> {
  if (!explain) return step;
  return () =>
    step().catch((error: unknown) => {
      throw explain(toBridgeError(error));
    });
}

/**
 * Normalises any rejection. The native side rejects with {code, message}; a plain text
 * (an undecodable argument, an unreadable colour) or a script error becomes "internal".
 */
export function toBridgeError(value: unknown): BridgeError {
  if (typeof value === 'object' && value !== null) {
    const record = value as { code?: unknown; message?: unknown };
    if (typeof record.code === 'string' && typeof record.message === 'string') {
      return value as BridgeError;
    }
  }
  return { code: 'internal', message: errorMessageOf(value) };
}

/** The message of an error object, else the value as text. */
export function errorMessageOf(value: unknown): string {
  return value instanceof Error ? value.message : String(value);
}

/** Codes after which a store shows its data greyed until a reload succeeds. */
export function isStaleCode(code: string | null | undefined): boolean {
  return code === 'db_unavailable' || code === 'db_newer';
}

const isInstant = (value: unknown): value is number => typeof value === 'number' && Number.isFinite(value);

function metEntryOf(value: unknown): MetEntry | undefined {
  if (typeof value !== 'object' || value === null) return undefined;
  const e = value as Partial<Record<keyof MetEntry, unknown>>;
  if (!isInstant(e.id) || typeof e.lot !== 'string' || !isInstant(e.start) || !isInstant(e.end)) return undefined;
  return { id: e.id, lot: e.lot, start: e.start, end: e.end, open: e.open === true };
}

/**
 * The refusal's facts, each member kept only when it has the expected form, so that words are
 * never filled from a half-read record: a refusal without them keeps its code's own text.
 */
export function factsOf(error: BridgeError): RefusalFacts {
  const raw = (error as { facts?: unknown }).facts;
  if (typeof raw !== 'object' || raw === null) return {};
  const f = raw as Record<string, unknown>;
  const facts: RefusalFacts = {};
  if (typeof f['rule'] === 'string') facts.rule = f['rule'];
  const entry = metEntryOf(f['entry']);
  if (entry) facts.entry = entry;
  const restored = metEntryOf(f['restored']);
  if (restored) facts.restored = restored;
  const pause = f['pause'] as Record<string, unknown> | null | undefined;
  if (typeof pause === 'object' && pause !== null && isInstant(pause['id']) && isInstant(pause['start']) && isInstant(pause['end'])) {
    facts.pause = { id: pause['id'], start: pause['start'], end: pause['end'] };
  }
  const free = f['free'] as Record<string, unknown> | null | undefined;
  if (typeof free === 'object' && free !== null && isInstant(free['start']) && isInstant(free['end'])) {
    facts.free = { start: free['start'], end: free['end'] };
  }
  for (const key of ['name', 'folder', 'project', 'held'] as const) {
    const value = f[key];
    if (typeof value === 'string') facts[key] = value;
  }
  if (typeof f['archived'] === 'boolean') facts.archived = f['archived'];
  for (const key of ['bound', 'at', 'now'] as const) {
    const value = f[key];
    if (isInstant(value)) facts[key] = value;
  }
  return facts;
}
