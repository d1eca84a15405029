/**
 * The page's Command key. On Linux the desktop keeps Super for itself, so Control stands in for
 * Command; either one counts.
 */
export function isCommand(e: KeyboardEvent): boolean {
  return e.metaKey || e.ctrlKey;
}

/** Command+",", with no other modifier. */
export function isSettingsShortcut(e: KeyboardEvent): boolean {
  return isCommand(e) && !(e.metaKey && e.ctrlKey) && !e.altKey && !e.shiftKey && e.key === ',';
}

/** Command+Enter. */
export function isSubmitShortcut(e: KeyboardEvent): boolean {
  return isCommand(e) && e.key === 'Enter';
}

/** Command+S, Command+".", or Command+Shift on the comma key giving ";". */
export function isStopShortcut(e: KeyboardEvent): boolean {
  if (!isCommand(e)) return false;
  const key = e.key.toLowerCase();
  return key === 's' || e.key === '.' || (e.shiftKey && e.code === 'Comma' && e.key === ';');
}

const ARROWS = new Set(['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight']);
const PLAIN = ['ArrowUp', 'ArrowUp', 'ArrowDown', 'ArrowDown', 'ArrowLeft', 'ArrowRight'];
// Kept out of plain sight, so the sequence is not found by reading the page's text.
const SCRAMBLED = 'nrocinu';
export const SECRET_SEQUENCE: readonly string[] = [...PLAIN, ...[...SCRAMBLED].reverse()];
export const SECRET_TIMEOUT_MS = 1500;

/**
 * Follows key presses towards the hidden accent's sequence. `press` answers whether the
 * sequence was just completed; the caller restarts its timer while `progress` is above 0.
 */
export class SecretSequence {
  progress = 0;

  constructor(private readonly sequence: readonly string[] = SECRET_SEQUENCE) {}

  /** null for a key that does not count, else whether the sequence is now complete. */
  press(e: Pick<KeyboardEvent, 'key' | 'metaKey' | 'ctrlKey' | 'altKey'>): boolean | null {
    if (e.metaKey || e.ctrlKey || e.altKey) {
      this.progress = 0;
      return null;
    }
    let key: string;
    if (ARROWS.has(e.key)) key = e.key;
    else if (/^[a-z]$/i.test(e.key)) key = e.key.toLowerCase();
    else return null;

    if (key === this.sequence[this.progress]) {
      this.progress++;
      if (this.progress === this.sequence.length) {
        this.progress = 0;
        return true;
      }
    } else {
      this.progress = key === this.sequence[0] ? 1 : 0;
    }
    return false;
  }

  reset(): void {
    this.progress = 0;
  }
}
