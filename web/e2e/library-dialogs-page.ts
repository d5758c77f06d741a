import type { BrowserContext, BrowserContextOptions, Locator, Page, Route, ViewportSize } from 'playwright-core';
import { afterAll, afterEach, beforeAll } from 'vitest';
import type { ServedPage } from './browser';
import { showLibraryTab } from './keyboard';

// A new browser context loads the page in a cold renderer that compiles all its scripts anew, about
// three times the CPU of loading it again in a page that has run it before. So the library and
// dialogs files keep one context and page for all their cases, and each case loads the page afresh
// in it after putting back what a new context would have given it: empty storage (but for the
// case's own settings), its viewport, no hovered element and no listener of an earlier case. The
// browser mock lives in the page, so the fresh load starts it anew too; these files use no cookies,
// caches, service workers, clipboard or permissions.

export interface CaseStart {
  /** The viewport of the case, when not the context's. */
  viewport?: ViewportSize;
  /** What the case's localStorage holds before the page's first script runs. */
  storage?: Readonly<Record<string, string>>;
  waitUntil?: 'load' | 'networkidle';
}

export interface CasePage {
  page: Page;
  /** The errors of this case's page, from its first script on. */
  errors: string[];
}

// An empty document on the page's own origin, where the storage is cleared between cases.
const BETWEEN_CASES = '/__between-cases';
const serveEmpty = (route: Route) => route.fulfill({ contentType: 'text/html', body: '<!doctype html><title>between cases</title>' });

/**
 * Opens one context with `options` and its page for the tests of the file that calls it (at its
 * top level, after `serveBuiltPage`), and returns how a case loads `/<query>` into that page.
 */
export function sharedPage(served: ServedPage, options: BrowserContextOptions & { viewport: ViewportSize }): (query: string, start?: CaseStart) => Promise<CasePage> {
  let context: BrowserContext | undefined;
  let page: Page | undefined;
  let crashed = false;
  let endCase = () => {};

  const newPage = async (owner: BrowserContext) => {
    const opened = await owner.newPage();
    crashed = false;
    opened.once('crash', () => (crashed = true));
    return opened;
  };

  beforeAll(async () => {
    context = await served.browser.newContext(options);
    page = await newPage(context);
  });
  afterEach(() => {
    endCase();
    endCase = () => {};
  });
  afterAll(async () => {
    await context?.close();
  });

  return async (query, start = {}) => {
    if (context === undefined || page === undefined) throw new Error('the shared page is open only while the tests run');
    // A page that crashed in an earlier case is replaced, so that only that case fails.
    if (crashed) {
      await page.close();
      page = await newPage(context);
    }
    const between = `${served.server.origin}${BETWEEN_CASES}`;
    await page.route(between, serveEmpty);
    try {
      await page.goto(between);
    } finally {
      await page.unroute(between, serveEmpty);
    }
    await page.evaluate((entries) => {
      localStorage.clear();
      sessionStorage.clear();
      for (const [key, value] of entries) localStorage.setItem(key, value);
    }, Object.entries(start.storage ?? {}));
    // A new page has seen no pointer: this one waits outside the viewport, so nothing of the case's
    // page starts hovered.
    await page.mouse.move(-1, -1);
    await page.setViewportSize(start.viewport ?? options.viewport);

    const errors: string[] = [];
    const onError = (error: Error) => errors.push(error.message);
    const current = page;
    current.on('pageerror', onError);
    endCase = () => current.off('pageerror', onError);
    await current.goto(`${served.server.origin}/${query}`, { waitUntil: start.waitUntil ?? 'load' });
    return { page: current, errors };
  };
}

/**
 * Opens a tab of the library screen and waits for its body too: each body loads apart from the
 * page, and the panel has faded in empty when its body is not there yet.
 */
export async function showLibraryTabBody(page: Page, name: string): Promise<Locator> {
  const panel = await showLibraryTab(page, name);
  await page.waitForFunction(() => (document.querySelector('#library-tab-panel')?.childElementCount ?? 0) > 0);
  return panel;
}
