// WebKitGTK, the engine the program draws with: Debian's MiniBrowser driven over WebDriver by
// WebKitWebDriver (both from the same WebKitGTK as the program's), on an Xvfb display of its own.
// MiniBrowser's toolbar keeps its window wider than the 340 px popover, so every page runs in a
// frame of the exact window size, inside a blank page of the same origin.
import { ChildProcess, spawn } from 'node:child_process';
import { existsSync, readdirSync, rmSync } from 'node:fs';
import { mkdir, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before } from 'node:test';
import { Builder, By, Key, Origin, WebDriver, WebElement } from 'selenium-webdriver';
import { clockOffset, shiftPageClock } from './clock';
import { fakeShell } from './fake-shell';
import { suiteDate } from './clock';
import { runAtMidday } from './midday';
import { ARTIFACTS, DIST, WAIT } from './preview';
import { serveFolder, StaticServer } from './static-server';

export const WEBKIT_DRIVER = process.env['PENDRO_WEBKIT_DRIVER'] ?? '/usr/bin/WebKitWebDriver';

/** MiniBrowser sits in the multiarch library folder of the WebKitGTK API version the program links. */
function miniBrowser(): string {
  const given = process.env['PENDRO_MINIBROWSER'];
  if (given) return given;
  for (const arch of readdirSync('/usr/lib')) {
    const path = join('/usr/lib', arch, 'webkit2gtk-4.1/MiniBrowser');
    if (existsSync(path)) return path;
  }
  throw new Error('MiniBrowser of webkit2gtk-4.1 not found (Debian package libwebkit2gtk-4.1-0)');
}

const HOST_PAGE = '/webkit-host.html';
const SHELL_PAGE = '/webkit-shell.html';
const SHELL_SCRIPT = '/webkit-shell.js';
const CLOCK_SCRIPT = '/webkit-clock.js';

export interface WebKitPage {
  /** Runs a self-contained function in the page (with one argument, like Playwright's evaluate). */
  evaluate<T, A = undefined>(fn: (arg: A) => T, arg?: A): Promise<T>;
  /** Waits until an element matches the selector. */
  waitFor(selector: string, timeout?: number): Promise<void>;
  /** Clicks the visible control of that role whose accessible name is exactly `name`. */
  click(role: 'tab' | 'button' | 'radio', name: string): Promise<void>;
  /** A pointer click on the first element the selector matches (WebKitGTK gives a clicked button no focus). */
  pointer(selector: string): Promise<void>;
  /** The accessible names of the controls of a role, in document order. */
  names(role: 'tab' | 'button' | 'radio'): Promise<string[]>;
  /**
   * Moves the pointer to a point of the page (CSS px from the window's top left) as a mouse does,
   * from a little to its left, and clicks there.
   */
  pointerClick(x: number, y: number): Promise<void>;
  /** Clicks again where the pointer stands, at once: the second click of a double click. */
  pointerClickAgain(): Promise<void>;
  /**
   * Moves the pointer to a point as `pointerClick` does and clicks there twice, the second press
   * `gap` ms after the first one's release was taken: one gesture, timed by the engine, not by the
   * round trips to the test.
   */
  pointerClickTwice(x: number, y: number, gap: number): Promise<void>;
  /** Presses keys as the user does, on whatever holds the focus: "Tab", "Shift+Tab", "Enter", "Escape", "ArrowDown"… */
  press(keys: string): Promise<void>;
  /** Turns the mouse wheel by `dy` pixels with the pointer over the middle of the window. */
  wheel(dy: number): Promise<void>;
  /** Gives the page's window another size. */
  resize(width: number, height: number): Promise<void>;
  /** Saves what the window shows under the artifacts folder, named `webkit-<name>.png`. */
  shot(name: string): Promise<void>;
}

export interface WebKit {
  readonly version: string;
  /**
   * Opens a preview scenario (or, with `shell`, the page as the program loads it, with the stand-in
   * shell answering `shell`'s commands) in a window of the given size and language, on the suites'
   * clock or, given `day` (YYYY-MM-DD), on one that starts at that day's noon.
   */
  open(scenario: string, language: 'fr' | 'en', size: { width: number; height: number }, shell?: Record<string, unknown>, day?: string): Promise<WebKitPage>;
}

/** The self-contained in-page lookup of a control by role and accessible name. */
function findControl([role, name]: readonly [string, string | null]): HTMLElement[] {
  const selector = role === 'button' ? 'button, [role="button"]' : `[role="${role}"]`;
  return [...document.querySelectorAll<HTMLElement>(selector)].filter((el) => {
    if (el.closest('[hidden], [inert], .sr-only') || el.getClientRects().length === 0) return false;
    const own = el.getAttribute('aria-label') ?? (el.textContent ?? '').trim();
    return name == null || own === name;
  });
}

/**
 * Runs in the page: where an element stands, or null while it is missing or while the window moves
 * between the popover and the settings (the page is laid out at the frame it grows to, then at the
 * window's own size, and every control moves).
 */
function placeOf(el: Element | null): string | null {
  const phase = document.querySelector('[data-phase]')?.getAttribute('data-phase');
  if (!el || (phase != null && phase !== 'compact' && phase !== 'expanded')) return null;
  const box = el.getBoundingClientRect();
  return `${box.x},${box.y},${box.width},${box.height}`;
}

function accessibleNames(controls: HTMLElement[]): string[] {
  return controls.map((el) => el.getAttribute('aria-label') ?? (el.textContent ?? '').trim());
}

/** WebDriver's names of the keys, by the names the page reads in KeyboardEvent.key. */
const KEY_NAMES: Record<string, string> = {
  Tab: 'TAB', Enter: 'ENTER', Escape: 'ESCAPE', Space: 'SPACE', ' ': 'SPACE', Shift: 'SHIFT', Control: 'CONTROL',
  ArrowDown: 'ARROW_DOWN', ArrowUp: 'ARROW_UP', ArrowLeft: 'ARROW_LEFT', ArrowRight: 'ARROW_RIGHT', Home: 'HOME', End: 'END',
};

const pause = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/** A port free at the time of asking, for WebKitWebDriver (which takes no port 0). */
function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const probe = createServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address() as { port: number };
      probe.close(() => resolve(port));
    });
  });
}

/** An Xvfb display of the run's own, chosen by Xvfb itself. */
async function startDisplay(children: ChildProcess[]): Promise<string> {
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1600x1200x24', '-nolisten', 'tcp'], {
    stdio: ['ignore', 'ignore', 'pipe', 'pipe'],
  });
  children.push(xvfb);
  let log = '';
  xvfb.stderr!.on('data', (chunk) => (log += chunk));
  const channel = xvfb.stdio[3]!;
  // The channel closes when Xvfb ends: that is no fault of the run.
  channel.on('error', () => undefined);
  const number = await new Promise<string>((resolve, reject) => {
    let text = '';
    const timer = setTimeout(() => reject(new Error(`Xvfb did not start: ${log}`)), 10_000);
    channel.on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) {
        clearTimeout(timer);
        resolve(text.trim());
      }
    });
    xvfb.once('exit', (code) => reject(new Error(`Xvfb exited (${code}): ${log}`)));
  });
  channel.destroy();
  return `:${number}`;
}

async function waitForDriver(url: string, driver: ChildProcess): Promise<void> {
  const end = Date.now() + 10_000;
  while (Date.now() < end) {
    if (driver.exitCode != null) throw new Error(`WebKitWebDriver exited (${driver.exitCode})`);
    try {
      if ((await fetch(`${url}/status`)).ok) return;
    } catch {
      // not listening yet
    }
    await pause(100);
  }
  throw new Error('WebKitWebDriver did not answer');
}

/**
 * Waits until the demo day of the "day" scenario is in: its overview and entries push the Day
 * tab's buttons down as they come, and a click aimed before then lands on what took a button's
 * place (WebDriver, unlike Playwright, does not check what a click will hit).
 */
export async function waitForDemoDay(page: WebKitPage): Promise<void> {
  await page.waitFor('app-day-tab .overview');
  await page.waitFor('app-day-tab .groups > .row');
  await pause(300);
}

export interface WebKitOptions {
  /**
   * The desktop's double-click time (gtk-double-click-time; GTK's default is 400 ms), by which the
   * engine counts a press as the second of a pair. A second click the test sends only once the page
   * shows what the first one changed comes that much later on a busy machine: a long time keeps it
   * the double click it stands for, as a desktop set to slow double clicks counts it.
   */
  doubleClickMs?: number;
}

/** The built page served, WebKitWebDriver and one MiniBrowser session, shared by a test file. */
export function useWebKit(options: WebKitOptions = {}): WebKit {
  const children: ChildProcess[] = [];
  let home = '';
  let server: StaticServer;
  let driver: WebDriver;
  let version = '';

  before(async () => {
    if (!existsSync(WEBKIT_DRIVER)) throw new Error(`${WEBKIT_DRIVER} missing: install Debian's webkit2gtk-driver (scripts/install-deps.sh)`);
    runAtMidday(suiteDate());
    await mkdir(ARTIFACTS, { recursive: true });
    server = await serveFolder(DIST);
    server.extra.set(HOST_PAGE, '<!doctype html><html><body style="margin:0"></body></html>');
    // The page's clock is set before any of its scripts runs, the stand-in shell's included; the
    // page as the program loads it has the stand-in shell run before the page's own scripts.
    const index = await readFile(join(DIST, 'index.html'), 'utf8');
    const clock = `<script src="${CLOCK_SCRIPT.slice(1)}"></script>`;
    server.extra.set('/index.html', index.replace('<script ', `${clock}<script `));
    server.extra.set(SHELL_PAGE, index.replace('<script ', `${clock}<script src="${SHELL_SCRIPT.slice(1)}"></script><script `));

    home = await mkdtemp(join(tmpdir(), 'pendro-webkit-'));
    // Ended from outside (run.sh's time limit): the display, the driver and its browser go too.
    process.once('SIGTERM', () => {
      for (const child of children) child.kill();
      rmSync(home, { recursive: true, force: true });
      process.exit(143);
    });
    const display = await startDisplay(children);
    const port = await freePort();
    const env: NodeJS.ProcessEnv = {
      ...process.env,
      DISPLAY: display,
      GDK_BACKEND: 'x11',
      NO_AT_BRIDGE: '1',
      GTK_A11Y: 'none',
      LIBGL_ALWAYS_SOFTWARE: '1',
      // The program draws without the GPU (its web view's acceleration policy is "never");
      // MiniBrowser has no switch for it, WebKitGTK's variable does the same. It also keeps the
      // composited layers in the screenshots, which come out black in part otherwise.
      WEBKIT_DISABLE_COMPOSITING_MODE: '1',
      XDG_DATA_HOME: join(home, 'data'),
      XDG_CONFIG_HOME: join(home, 'config'),
      XDG_CACHE_HOME: join(home, 'cache'),
      XDG_RUNTIME_DIR: join(home, 'run'),
    };
    delete env['WAYLAND_DISPLAY'];
    await mkdir(join(home, 'run'), { mode: 0o700 });
    // GNOME's default, whatever the machine's own settings: scrollbars of scrolling boxes are drawn
    // over the content's edge, as thin lines that widen under the pointer, and take its clicks there.
    await mkdir(join(home, 'config/gtk-3.0'), { recursive: true });
    const doubleClick = options.doubleClickMs == null ? '' : `gtk-double-click-time=${options.doubleClickMs}\n`;
    await writeFile(join(home, 'config/gtk-3.0/settings.ini'), `[Settings]\ngtk-overlay-scrolling=true\n${doubleClick}`);
    const webDriver = spawn(WEBKIT_DRIVER, [`--port=${port}`], { env, stdio: ['ignore', 'ignore', 'inherit'] });
    children.push(webDriver);
    const url = `http://127.0.0.1:${port}`;
    await waitForDriver(url, webDriver);
    driver = await new Builder()
      .usingServer(url)
      .withCapabilities({ browserName: 'MiniBrowser', 'webkitgtk:browserOptions': { binary: miniBrowser(), args: ['--automation'] } })
      .build();
    await driver.manage().setTimeouts({ script: 10_000, pageLoad: 20_000 });
    await driver.manage().window().setRect({ x: 0, y: 0, width: 1400, height: 1000 });
    version = String((await driver.getCapabilities()).get('browserVersion'));
  });

  after(async () => {
    try {
      await driver?.quit().catch(() => undefined);
      await server?.close();
    } finally {
      for (const child of children.reverse()) child.kill();
      if (home) await rm(home, { recursive: true, force: true });
    }
  });

  async function frame(): Promise<WebElement> {
    await driver.switchTo().defaultContent();
    return driver.findElement(By.id('page'));
  }

  /**
   * Waits until the element the script finds stands where it stood a moment before: WebDriver,
   * unlike Playwright, aims a click where the element was when asked, and presses whatever lies
   * there once the page has moved.
   */
  async function holdStill(find: string, arg: unknown, what: string): Promise<void> {
    const end = Date.now() + WAIT.timeout;
    let last: string | null = null;
    for (;;) {
      const place = (await driver.executeScript(`return (${placeOf.toString()})(${find});`, arg)) as string | null;
      if (place !== null && place === last) return;
      if (Date.now() > end) throw new Error(`${what} did not hold still within ${WAIT.timeout} ms`);
      last = place;
      await pause(80);
    }
  }

  const page: WebKitPage = {
    evaluate<T, A>(fn: (arg: A) => T, arg?: A): Promise<T> {
      return driver.executeScript(`return (${fn.toString()})(arguments[0]);`, arg ?? null) as Promise<T>;
    },
    async waitFor(selector, timeout = WAIT.timeout) {
      const end = Date.now() + timeout;
      while (!(await driver.executeScript('return document.querySelector(arguments[0]) != null;', selector))) {
        if (Date.now() > end) throw new Error(`nothing matches ${selector} after ${timeout} ms`);
        await pause(100);
      }
    },
    async click(role, name) {
      await holdStill(`(${findControl.toString()})(arguments[0])[0] ?? null`, [role, name], `the ${role} ${name}`);
      const found = (await page.evaluate(findControl, [role, name] as const)) as unknown as WebElement[];
      if (found.length === 0) throw new Error(`no ${role} named ${name}`);
      await found[0].click();
    },
    async pointer(selector) {
      await holdStill('document.querySelector(arguments[0])', selector, selector);
      await driver.findElement(By.css(selector)).click();
    },
    async pointerClick(x, y) {
      // The page's frame stands at the window's top left: its points are the window's.
      const at = { origin: Origin.VIEWPORT, x: Math.round(x), y: Math.round(y) };
      await driver.actions().move({ ...at, x: Math.max(0, at.x - 20) }).pause(100).move(at).pause(100).click().perform();
    },
    async pointerClickAgain() {
      await driver.actions().move({ origin: Origin.POINTER, x: 0, y: 0, duration: 0 }).click().perform();
    },
    async pointerClickTwice(x, y, gap) {
      const at = { origin: Origin.VIEWPORT, x: Math.round(x), y: Math.round(y) };
      await driver.actions().move({ ...at, x: Math.max(0, at.x - 20) }).pause(100).move(at).pause(100).click().pause(gap).click().perform();
    },
    async names(role) {
      return driver.executeScript(`return (${accessibleNames.toString()})((${findControl.toString()})(arguments[0]));`, [role, null]);
    },
    async press(keys) {
      const names = keys.split('+').map((name) => (Key as unknown as Record<string, string>)[KEY_NAMES[name] ?? name] ?? name);
      const modifiers = names.slice(0, -1);
      let actions = driver.actions();
      for (const m of modifiers) actions = actions.keyDown(m);
      actions = actions.sendKeys(names[names.length - 1]);
      for (const m of modifiers.reverse()) actions = actions.keyUp(m);
      await actions.perform();
    },
    async wheel(dy) {
      const [width, height] = (await driver.executeScript('return [innerWidth, innerHeight];')) as [number, number];
      await driver.actions().scroll(Math.round(width / 2), Math.round(height / 2), 0, dy).perform();
      // WebKitWebDriver keeps the wheel's travel so far and turns only the difference: released,
      // the next turn goes its whole way.
      await driver.actions().clear();
    },
    async resize(width, height) {
      await driver.executeScript('arguments[0].style.width = arguments[1] + "px"; arguments[0].style.height = arguments[2] + "px";', await frame(), width, height);
      await driver.switchTo().frame(await frame());
    },
    async shot(name) {
      const image = await (await frame()).takeScreenshot();
      await writeFile(join(ARTIFACTS, `webkit-${name}.png`), Buffer.from(image, 'base64'));
      await driver.switchTo().frame(await frame());
    },
  };

  return {
    get version() {
      return version;
    },
    async open(scenario, language, { width, height }, shell, day) {
      await driver.switchTo().defaultContent();
      await driver.get(server.origin + HOST_PAGE);
      server.extra.set(CLOCK_SCRIPT, `(${shiftPageClock.toString()})(${clockOffset(day)});`);
      let address = `/index.html?scenario=${scenario}`;
      if (shell) {
        server.extra.set(SHELL_SCRIPT, `(${fakeShell.toString()})(${JSON.stringify(shell)});`);
        address = SHELL_PAGE;
      }
      await driver.executeScript(
        `localStorage.clear();
         localStorage.setItem('pendro:lang', arguments[0]);
         const frame = document.createElement('iframe');
         frame.id = 'page';
         frame.style.cssText = 'display: block; border: 0; width: ' + arguments[2] + 'px; height: ' + arguments[3] + 'px';
         frame.src = arguments[1];
         document.body.append(frame);`,
        language, address, width, height,
      );
      await driver.switchTo().frame(await frame());
      return page;
    },
  };
}
