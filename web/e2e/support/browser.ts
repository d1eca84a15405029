// Debian's Chromium, driven by playwright-core, with a fresh profile and no network beyond the page's server.
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium, BrowserContext, Page } from 'playwright-core';
import { clockOffset, shiftPageClock } from './clock';

export const CHROMIUM = process.env['PENDRO_CHROMIUM'] ?? '/usr/bin/chromium';

const FLAGS = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

export interface Browser {
  context: BrowserContext;
  /** Requests to any other origin than the page's server (all of them refused). */
  foreign: string[];
  /** Console errors and uncaught page errors, content-security refusals included. */
  problems: string[];
  /**
   * Opens a scenario on the suites' clock, or, given `day` (YYYY-MM-DD), on one that starts at that
   * day's noon; `prepare` may set a clock of its own.
   */
  open(scenario: string, language?: 'fr' | 'en', prepare?: (page: Page) => Promise<void>, day?: string): Promise<Page>;
  close(): Promise<void>;
}

export async function launchBrowser(origin: string): Promise<Browser> {
  const profile = await mkdtemp(join(tmpdir(), 'pendro-e2e-profile-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: CHROMIUM,
    headless: true,
    args: FLAGS,
    viewport: { width: 340, height: 560 },
    locale: 'fr-FR',
    timeout: 30_000,
  });
  // As long as the checks' own waits (WAIT in preview.ts): a busy machine takes several seconds.
  context.setDefaultTimeout(10_000);
  const foreign: string[] = [];
  const problems: string[] = [];
  await context.route('**/*', (route) => {
    const url = route.request().url();
    if (url.startsWith(origin + '/')) return route.continue();
    foreign.push(url);
    return route.abort();
  });
  return {
    context,
    foreign,
    problems,
    async open(scenario, language = 'fr', prepare, day) {
      const page = await context.newPage();
      page.on('console', (message) => {
        if (message.type() === 'error') problems.push(`${scenario}: ${message.text()}`);
      });
      page.on('pageerror', (error) => problems.push(`${scenario}: ${error.message}`));
      await page.addInitScript((lang) => {
        try {
          localStorage.clear();
          localStorage.setItem('pendro:lang', lang);
        } catch {
          // a fresh profile always has storage
        }
      }, language);
      await page.addInitScript(shiftPageClock, clockOffset(day));
      if (prepare) await prepare(page);
      await page.goto(`${origin}/index.html?scenario=${scenario}`);
      return page;
    },
    async close() {
      await context.close().catch(() => undefined);
      await rm(profile, { recursive: true, force: true });
    },
  };
}
