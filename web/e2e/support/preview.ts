// The built page served on 127.0.0.1 with a browser on it, shared by every test of one file.
import { after, before } from 'node:test';
import { mkdir } from 'node:fs/promises';
import { join, resolve } from 'node:path';
import type { Page } from 'playwright-core';
import { serveFolder, StaticServer } from './static-server';
import { Browser, launchBrowser } from './browser';
import { suiteDate } from './clock';
import { runAtMidday } from './midday';

const WEB = resolve(process.env['PENDRO_WEB'] ?? process.cwd());
export const DIST = join(WEB, 'dist/pendro/browser');
export const ARTIFACTS = resolve(WEB, '../artifacts/e2e');

/**
 * How long a check waits for what it looks for (a page drawn, a dialog shown, the focus moved): a
 * page takes a second or two to come on an idle machine, several on a busy one. Only a failing
 * check waits it out.
 */
export const WAIT = { timeout: 10_000 };

export interface Preview {
  readonly server: StaticServer;
  readonly browser: Browser;
}

/** Starts the server and the browser before the file's tests and closes both after them. */
export function usePreview(): Preview {
  let server: StaticServer;
  let browser: Browser;
  before(async () => {
    runAtMidday(suiteDate());
    await mkdir(ARTIFACTS, { recursive: true });
    server = await serveFolder(DIST);
    browser = await launchBrowser(server.origin);
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });
  return {
    get server() {
      return server;
    },
    get browser() {
      return browser;
    },
  };
}

/** Saves what the page shows under the artifacts folder, for a look after the run. */
export async function shot(page: Page, name: string): Promise<void> {
  await page.screenshot({ path: join(ARTIFACTS, `${name}.png`) });
}

/** Opens a scenario in the settings window's size (on the day given, at noon) and waits for its tabs. */
export async function openSettingsWindow(
  browser: Browser,
  scenario: string,
  language: 'fr' | 'en',
  prepare?: (page: Page) => Promise<void>,
  day?: string,
): Promise<Page> {
  const page = await browser.open(scenario, language, prepare, day);
  await page.setViewportSize({ width: 900, height: 640 });
  await page.getByRole('tablist').waitFor(WAIT);
  return page;
}

/** Opens a scenario in a settings window of the given width (640 high) and waits for its tabs. */
export async function openSettingsAt(browser: Browser, scenario: string, language: 'fr' | 'en', width: number): Promise<Page> {
  const page = await browser.open(scenario, language);
  await page.setViewportSize({ width, height: 640 });
  await page.getByRole('tablist').waitFor(WAIT);
  return page;
}

/**
 * Opens a scenario in the settings window at its smallest size (640×560), where the keyboard walks
 * run, on the day given (at noon) or the suites' own.
 */
export async function openSmallSettings(browser: Browser, scenario: string, language: 'fr' | 'en', day?: string): Promise<Page> {
  const page = await openSettingsWindow(browser, scenario, language, undefined, day);
  await page.setViewportSize({ width: 640, height: 560 });
  return page;
}

/**
 * A Playwright page as the walks shared with WebKitGTK see one: run a function in it, click the
 * first match of a selector with the pointer, wait for a selector, press keys, give the window a size,
 * turn the wheel over the middle of the window.
 */
export function inChromium(page: Page) {
  return {
    evaluate: <T, A>(fn: (arg: A) => T, arg: A): Promise<T> => page.evaluate(fn as never, arg) as never,
    pointer: (selector: string) => page.locator(selector).first().click(),
    waitFor: (selector: string) => page.locator(selector).first().waitFor(WAIT),
    press: (keys: string) => page.keyboard.press(keys),
    resize: (width: number, height: number) => page.setViewportSize({ width, height }),
    async wheel(dy: number) {
      const size = page.viewportSize() ?? { width: 340, height: 560 };
      await page.mouse.move(size.width / 2, size.height / 2);
      await page.mouse.wheel(0, dy);
    },
  };
}
