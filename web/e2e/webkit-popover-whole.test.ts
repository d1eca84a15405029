// The popover in its own window in WebKitGTK, the engine the program draws with: every line whole
// in every lot state, with the project bar and a day of any length (popover-whole.test.ts in Chromium).
import { wholePopoverRuns } from './support/cut-popover-runs';
import { POPOVER_WINDOW } from './support/layout-cases';
import { useWebKit } from './support/webkit';
import { WHOLE_STATES, wholeShell } from './support/whole-popover';

const webkit = useWebKit();

wholePopoverRuns(async (language) => {
  const page = await webkit.open('idle', language, POPOVER_WINDOW, wholeShell(WHOLE_STATES[0]));
  await page.waitFor('app-project-picker');
  return { ...page, evaluate: (fn, arg) => page.evaluate(fn, arg), close: async () => undefined };
});
