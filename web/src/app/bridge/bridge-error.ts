/** A text key and the values it is filled with. */
export interface RefusalWords {
  key: string;
  values: Readonly<Record<string, string>>;
}

/** An error as the stores keep it: the native {code, message} record, or one made to look like it. */
export interface BridgeError {
  code: string;
  message: string;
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
