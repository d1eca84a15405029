// The popover where the screen cuts its window (a screen 600 px high at a text scale of 2, the
// window at its full width): larger text leaves the page fewer CSS pixels than the popover's
// 340 × 560. Each kind of cut window has a file of its own (cut-popover*.test.ts), and WebKitGTK
// runs the same checks (webkit-cut-popover*).
import { describe } from 'node:test';
import { cutPopoverInChromium } from './support/cut-popover-runs';
import { usePreview } from './support/preview';

const preview = usePreview();

describe('the popover cut by the screen: full width on a screen 600 px high at a text scale of 2', () => {
  cutPopoverInChromium(preview, 'lower');
});
