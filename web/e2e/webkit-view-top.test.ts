// What the user looks at stays in a popover the screen cuts, in WebKitGTK, the engine the program
// draws with (view-top.test.ts in Chromium).
import { viewTopRuns } from './support/cut-popover-runs';
import { useWebKit } from './support/webkit';

const webkit = useWebKit();

viewTopRuns(async (walk, size) => {
  const page = await webkit.open(walk.scenario, 'fr', size, walk.shell);
  return { ...page, evaluate: (fn, arg) => page.evaluate(fn, arg), close: async () => undefined };
});
