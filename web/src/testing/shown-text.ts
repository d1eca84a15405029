// The text an element shows on screen, as far as white space goes: a browser draws a run of spaces
// as one unless the style of the text's element keeps them (white-space pre, pre-wrap, break-spaces).

const KEEPS_SPACES = new Set(['pre', 'pre-wrap', 'break-spaces']);

/** The element's text with each text node's white space collapsed where its element's style collapses it. */
export function shownText(element: Element): string {
  let text = '';
  const walker = element.ownerDocument.createTreeWalker(element, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const style = getComputedStyle(node.parentElement!);
    const value = node.nodeValue ?? '';
    text += KEEPS_SPACES.has(style.whiteSpace) ? value : value.replace(/[ \t\n\r\f]+/g, ' ');
  }
  return text;
}
