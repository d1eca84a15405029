// The cut popover's checks as tests, in Chromium and in WebKitGTK: one test per language over the
// cut windows of one kind, so that the kinds can run in files of their own, each well within its time.
import { it } from 'node:test';
import assert from 'node:assert/strict';
import { CUT_STATES, CUT_WINDOWS, cutPopoverFaults } from './cut-popover';
import { LANGUAGES, POPOVER_DRAWN, POPOVER_WINDOW } from './layout-cases';
import { Preview, shot, WAIT } from './preview';
import { WebKit } from './webkit';

/**
 * What cuts the window: the screen's height, to more than half the popover's (low) or to half or
 * less (lower), at its full width; or its width too (narrow).
 */
export type CutKind = 'low' | 'lower' | 'narrow';

function windowsOf(kind: CutKind): { width: number; height: number }[] {
  return CUT_WINDOWS.filter(({ width, height }) => {
    if (width < POPOVER_WINDOW.width) return kind === 'narrow';
    return kind === (height * 2 > POPOVER_WINDOW.height ? 'low' : 'lower');
  });
}

const settle = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/** The checks in Chromium, where every state and its end are pictured. */
export function cutPopoverInChromium(preview: Preview, kind: CutKind): void {
  for (const language of LANGUAGES) {
    it(`larger text on a small screen (${language}): it reads whole and scrolls to both ends`, async () => {
      const faults: Record<string, string[]> = {};
      for (const size of windowsOf(kind)) {
        for (const { scenario, last } of CUT_STATES) {
          const page = await preview.browser.open(scenario, language);
          await page.setViewportSize(size);
          await page.locator(scenario === 'quit' ? '[role="alertdialog"]' : POPOVER_DRAWN).first().waitFor(WAIT);
          await page.waitForTimeout(400);
          const name = `${scenario}-${size.width}x${size.height}`;
          await shot(page, `layout-cut-popover-${name}-${language}`);
          const found = await cutPopoverFaults({
            evaluate: (fn, arg) => page.evaluate(fn as never, arg) as never,
            press: (keys) => page.keyboard.press(keys),
            async wheel(dy) {
              await page.mouse.move(size.width / 2, size.height / 2);
              await page.mouse.wheel(0, dy);
            },
            atEnd: () => shot(page, `layout-cut-popover-${name}-end-${language}`),
          }, last);
          if (found.length > 0) faults[name] = found;
          await page.close();
        }
      }
      assert.deepEqual(faults, {}, language);
    });
  }
}

/*
 * WebKitWebDriver waits a minute and more for a screenshot of a page that does not change: the
 * views with a running clock are taken here, the Chromium run takes every one.
 */
const TICKING = new Set(['long-names', 'timer-ringing', 'long-day']);

/** The checks in WebKitGTK, the engine the program draws with. */
export function cutPopoverInWebKit(webkit: WebKit, kind: CutKind): void {
  for (const language of LANGUAGES) {
    it(`larger text on a small screen (${language}): it reads whole and scrolls to both ends`, async () => {
      const faults: Record<string, string[]> = {};
      for (const size of windowsOf(kind)) {
        for (const { scenario, last } of CUT_STATES) {
          const page = await webkit.open(scenario, language, size);
          await page.waitFor(scenario === 'quit' ? '[role="alertdialog"]' : POPOVER_DRAWN);
          await settle(400);
          const name = `${scenario}-${size.width}x${size.height}`;
          if (TICKING.has(scenario)) await page.shot(`layout-cut-popover-${name}-${language}`);
          const found = await cutPopoverFaults({
            ...page,
            evaluate: (fn, arg) => page.evaluate(fn, arg),
            atEnd: async () => {
              if (TICKING.has(scenario)) await page.shot(`layout-cut-popover-${name}-end-${language}`);
            },
          }, last);
          if (found.length > 0) faults[name] = found;
        }
      }
      assert.deepEqual(faults, {}, language);
    });
  }
}
