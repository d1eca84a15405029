// The front end's own choices in the web view's local storage. Storage may be missing or
// refuse writes (private modes, a full quota); callers then keep their defaults.

export function readChoice(key: string): string | null {
  try {
    return globalThis.localStorage?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

export function writeChoice(key: string, value: string): void {
  try {
    globalThis.localStorage?.setItem(key, value);
  } catch {
    // best effort
  }
}
