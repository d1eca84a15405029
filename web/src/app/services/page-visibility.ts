/**
 * Calls `changed` with the page's visibility whenever it changes (the shell hides the window
 * instead of closing it), and once at once when the page starts hidden. Returns the unsubscribe.
 */
export function watchPageVisibility(doc: Document, changed: (visible: boolean) => void): () => void {
  const listener = () => changed(doc.visibilityState !== 'hidden');
  doc.addEventListener('visibilitychange', listener);
  if (doc.visibilityState === 'hidden') changed(false);
  return () => doc.removeEventListener('visibilitychange', listener);
}
