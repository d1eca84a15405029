// The popover in its own window keeps every line whole, whatever it shows: the lines above today's
// list keep their height, the list takes what is left, and where nothing is left the popover
// scrolls. WebKitGTK runs the same checks (webkit-popover-whole.test.ts).
import { wholePopoverRuns } from './support/cut-popover-runs';
import { installFakeShell } from './support/fake-shell';
import { POPOVER_WINDOW } from './support/layout-cases';
import { inChromium, shot, usePreview } from './support/preview';
import { WHOLE_STATES, wholeShell } from './support/whole-popover';

const preview = usePreview();

wholePopoverRuns(async (language) => {
  const page = await preview.browser.open('idle', language, (p) => installFakeShell(p, wholeShell(WHOLE_STATES[0])));
  await page.setViewportSize(POPOVER_WINDOW);
  const adapted = inChromium(page);
  await adapted.waitFor('app-project-picker');
  return { ...adapted, faulty: (name) => shot(page, `popover-whole-${name}-${language}`), close: () => page.close() };
});
