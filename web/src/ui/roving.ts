/**
 * The index a roving-focus group moves to for a key, or null when the key is not one of its keys.
 * For a result, the caller prevents the key's default action.
 */
export function rovingIndex(key: string, current: number, count: number): number | null {
  if (count <= 0) return null;
  switch (key) {
    case 'ArrowDown':
    case 'ArrowRight':
      return (current + 1) % count;
    case 'ArrowUp':
    case 'ArrowLeft':
      return (current - 1 + count) % count;
    case 'Home':
      return 0;
    case 'End':
      return count - 1;
    default:
      return null;
  }
}

/** Whether content is scrolled away at either edge of one axis. */
export function scrollEdges(offset: number, size: number, clientSize: number): { start: boolean; end: boolean } {
  if (size - clientSize <= 1) return { start: false, end: false };
  return { start: offset > 1, end: offset + clientSize < size - 1 };
}

/** Modifier keys that leave a key to the window's own shortcuts. */
export function hasCommandModifier(e: KeyboardEvent): boolean {
  return e.metaKey || e.ctrlKey || e.altKey;
}
