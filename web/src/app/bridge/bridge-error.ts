/** An error as the stores keep it: the native {code, message} record, or one made to look like it. */
export interface BridgeError {
  code: string;
  message: string;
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
