// Where larger text on a small screen makes the popover scroll, what the user looks at stays in the
// window: a view that takes another's place opens at its top, the control a key focuses shows
// whole, an error that appears shows. WebKitGTK walks the same (webkit-view-top.test.ts).
import { viewTopRuns } from './support/cut-popover-runs';
import { installFakeShell } from './support/fake-shell';
import { inChromium, usePreview } from './support/preview';

const preview = usePreview();

viewTopRuns(async (walk, size) => {
  const page = await preview.browser.open(walk.scenario, 'fr', walk.shell ? (p) => installFakeShell(p, walk.shell) : undefined);
  await page.setViewportSize(size);
  return { ...inChromium(page), close: () => page.close() };
});
