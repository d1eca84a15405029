// The popover's runs as tests, in Chromium and in WebKitGTK alike: the cut popover's checks, one
// test per language over the cut windows of one kind, so that the kinds can run in files of their
// own, each well within its time; the walks of what the user looks at in a cut popover; every view
// whole in the popover's own window. Each engine's file only says how it opens a page.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { CUT_STATES, CUT_WINDOWS, cutPopoverFaults } from './cut-popover';
import { LANGUAGES, POPOVER_DRAWN, POPOVER_WINDOW } from './layout-cases';
import { TOP_WALKS, TopPage, TopWalk, topWalkFaults } from './view-top';
import { WholePage, wholeStatesFaults } from './whole-popover';
import { inChromium, Preview, shot, WAIT } from './preview';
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
            ...inChromium(page),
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

/** A page of either engine, and how to let it go once looked at. */
type Opened<P> = P & { close(): Promise<void> };

/** What the user looks at stays in a popover the screen cuts: one test per walk over the cut windows. */
export function viewTopRuns(open: (walk: TopWalk, size: { width: number; height: number }) => Promise<Opened<TopPage>>): void {
  describe('what the user looks at stays in a popover the screen cuts', () => {
    for (const walk of TOP_WALKS) {
      it(walk.name, async () => {
        const faults: Record<string, string[]> = {};
        let walked = 0;
        for (const size of CUT_WINDOWS) {
          const page = await open(walk, size);
          const found = await topWalkFaults(page, walk);
          if (found) walked++;
          if (found && found.length > 0) faults[`${size.width}x${size.height}`] = found;
          await page.close();
        }
        assert.ok(walked >= 2, 'the popover scrolls in at least two of the cut windows');
        assert.deepEqual(faults, {});
      });
    }
  });
}

/** Every lot state whole in the popover's own window, with the project bar: one test per language. */
export function wholePopoverRuns(open: (language: 'fr' | 'en') => Promise<Opened<WholePage>>): void {
  describe('the popover keeps every view whole in its window', () => {
    for (const language of LANGUAGES) {
      it(`every lot state, with the project bar and a day of any length (${language})`, async () => {
        const page = await open(language);
        const faults = await wholeStatesFaults(page);
        await page.close();
        assert.deepEqual(faults, {}, language);
      });
    }
  });
}
