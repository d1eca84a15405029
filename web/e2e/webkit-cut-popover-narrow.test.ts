// The popover in WebKitGTK where the screen cuts its window (the popover's own window at a text
// scale of 1.5, narrower than 340 px too): larger text leaves the page fewer CSS pixels than the
// popover's 340 × 560. A WebKitGTK page is slow to look at: each kind of cut window has a file of
// its own (webkit-cut-popover*.test.ts).
import { describe } from 'node:test';
import { cutPopoverInWebKit } from './support/cut-popover-runs';
import { useWebKit } from './support/webkit';

const webkit = useWebKit();

describe('the popover cut by the screen, in WebKitGTK: the popover window itself at a text scale of 1.5', () => {
  cutPopoverInWebKit(webkit, 'narrow');
});
