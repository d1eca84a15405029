// The popover where the screen cuts its window (the popover's own window at a text scale of 1.5,
// narrower than 340 px too): larger text leaves the page fewer CSS pixels than the popover's
// 340 × 560. Each kind of cut window has a file of its own (cut-popover*.test.ts), and WebKitGTK
// runs the same checks (webkit-cut-popover*).
import { describe } from 'node:test';
import { cutPopoverInChromium } from './support/cut-popover-runs';
import { usePreview } from './support/preview';

const preview = usePreview();

describe('the popover cut by the screen: the popover window itself at a text scale of 1.5', () => {
  cutPopoverInChromium(preview, 'narrow');
});
