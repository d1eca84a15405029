// The popover in WebKitGTK where the screen cuts its window (a screen 600 px high at a text scale
// of 2, the window at its full width): larger text leaves the page fewer CSS pixels than the
// popover's 340 × 560. A WebKitGTK page is slow to look at: each kind of cut window has a file of
// its own (webkit-cut-popover*.test.ts).
import { describe } from 'node:test';
import { cutPopoverInWebKit } from './support/cut-popover-runs';
import { useWebKit } from './support/webkit';

const webkit = useWebKit();

describe('the popover cut by the screen, in WebKitGTK: full width on a screen 600 px high at a text scale of 2', () => {
  cutPopoverInWebKit(webkit, 'lower');
});
