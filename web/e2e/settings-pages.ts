import type { BrowserContext, BrowserContextOptions, Disposable, Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll } from 'vitest';
import type { ServedPage } from './browser';

// One browser context and page for all the cases of a file, the page loaded afresh for each case.
// A new context starts a cold renderer that compiles the page's scripts again, about three times
// what loading the page again in the renderer already running costs. What a fresh context would
// have given a case is put back before its load: empty storage but for the case's own entries,
// the case's window size, the pointer and keys at rest, and listeners and start-up scripts of its
// own that end with it. The mock back end lives in the page, so each load starts a new one.

export interface CaseStart {
  viewport: { width: number; height: number };
  /** What localStorage holds when the page starts; nothing else stored survives from an earlier case. */
  storage?: Readonly<Record<string, string>>;
  /** Adds a script that runs before the page's own in this case's documents (`page.addInitScript`). */
  beforeScripts?: (page: Page) => Promise<Disposable>;
  waitUntil?: 'load' | 'networkidle';
}

export interface CasePage {
  page: Page;
  /** The page errors of this load, from its first script on. */
  errors: string[];
}

export interface FilePage {
  /** Loads `pathAndQuery` of the served page for the running case. */
  open(pathAndQuery: string, start: CaseStart): Promise<CasePage>;
}

// A file of the built page that runs no script: the page's origin, so its storage can be cleared,
// with nothing of the page left running to write to it meanwhile.
const QUIET_DOCUMENT = '/logo.svg';

const MODIFIERS = ['Shift', 'Control', 'Alt', 'Meta'] as const;

/** Opens the context with `options` before the file's cases and closes it after them. */
export function pagePerFile(served: ServedPage, options: BrowserContextOptions): FilePage {
  let context: BrowserContext | undefined;
  let page: Page | undefined;
  let cleanUps: (() => Promise<void>)[] = [];

  const endCase = async () => {
    const ending = cleanUps;
    cleanUps = [];
    for (const cleanUp of ending.reverse()) await cleanUp();
  };

  const freshPage = async (): Promise<Page> => {
    if (context === undefined) throw new Error('the page is open only while the tests run');
    // A renderer that crashed in an earlier case takes its page with it.
    if (page === undefined || page.isClosed()) {
      page = await context.newPage();
      const opened = page;
      opened.once('crash', () => void opened.close());
    }
    return page;
  };

  beforeAll(async () => {
    context = await served.browser.newContext(options);
    await freshPage();
  });
  afterEach(endCase);
  afterAll(async () => {
    await endCase();
    await context?.close();
  });

  return {
    async open(pathAndQuery, start) {
      await endCase();
      const current = await freshPage();
      const origin = served.server.origin;

      await current.goto(`${origin}${QUIET_DOCUMENT}`);
      const quiet = await current.evaluate(() => document.contentType);
      if (quiet !== 'image/svg+xml') throw new Error(`${QUIET_DOCUMENT} is not served as a picture (${quiet}): the page would run meanwhile`);
      for (const key of MODIFIERS) await current.keyboard.up(key);
      // Where a fresh page's pointer is: nothing under it hovered.
      await current.mouse.move(0, 0);
      await current.evaluate((entries) => {
        localStorage.clear();
        sessionStorage.clear();
        for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
      }, start.storage ?? {});
      await current.setViewportSize(start.viewport);

      const errors: string[] = [];
      const onError = (error: Error) => errors.push(error.message);
      current.on('pageerror', onError);
      cleanUps.push(async () => void current.off('pageerror', onError));
      if (start.beforeScripts) {
        const script = await start.beforeScripts(current);
        cleanUps.push(() => script.dispose());
      }
      await current.goto(`${origin}${pathAndQuery}`, { waitUntil: start.waitUntil ?? 'load' });
      return { page: current, errors };
    },
  };
}
