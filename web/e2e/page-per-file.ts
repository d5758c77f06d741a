import type { BrowserContext, BrowserContextOptions, Disposable, Page, ViewportSize } from 'playwright-core';
import { afterAll, afterEach, beforeAll } from 'vitest';
import type { ServedPage } from './browser';

// One browser context and one page for all the cases of a file (or of a describe), the page loaded
// afresh for each case. A new context starts a cold renderer that compiles the page's scripts
// again, about three times what loading the page again in the renderer already running costs. So
// each case starts where a fresh context would have started it: storage empty but for the case's
// own entries, its window size, the pointer and the keys at rest, no permission granted, no other
// tab open, and nothing an earlier case added (start-up scripts, routes, listeners) still in place.
// The mock back end lives in the page, so the case's own load starts a new one.

/** A file of the built page that runs no script: storage is emptied from there, with nothing of the page left running to write to it. */
const QUIET_DOCUMENT = '/logo.svg';

const MODIFIERS = ['Shift', 'Control', 'Alt', 'Meta'] as const;

type Undo = () => unknown;

export interface CaseStart {
  /** The page's size for the case; the context's own when not given. */
  viewport?: ViewportSize;
  /** What localStorage holds at every load of the case, reloads too (a theme, a picture). */
  storage?: Readonly<Record<string, string>>;
}

export interface CaseLoad extends CaseStart {
  /** Adds a script that runs before the page's own in this case's documents (`page.addInitScript`). */
  beforeScripts?: (page: Page) => Promise<Disposable>;
  waitUntil?: 'load' | 'networkidle';
}

export interface CasePage {
  page: Page;
  /** The page errors of this case, from its first script on. */
  errors: string[];
}

export interface FilePage {
  readonly context: BrowserContext;
  /**
   * Puts the shared page back to a fresh context's start and returns it, still on a quiet
   * document: the case adds its listeners and routes, then goes to its own address.
   */
  start(start?: CaseStart): Promise<Page>;
  /** Starts the case as `start` does, then loads `pathAndQuery` of the served page, its errors watched. */
  open(pathAndQuery: string, load?: CaseLoad): Promise<CasePage>;
  /** Runs `undo` once the current case has ended, whatever its outcome, latest first. */
  afterCase(undo: Undo): void;
}

/** A page of the context for case after case; should its renderer crash, it closes, and the next case opens another. */
export async function openSharedPage(context: BrowserContext): Promise<Page> {
  const opened = await context.newPage();
  opened.once('crash', () => void opened.close());
  return opened;
}

/**
 * Puts a page that earlier cases used back to where a fresh context would start it, on the quiet
 * document of `origin`: storage empty, no key held, the pointer outside the window, the case's
 * viewport, and its storage entries written at every load from here on. Answers that script, for
 * the case to take off when it ends.
 */
export async function startAfresh(page: Page, origin: string, { viewport, storage }: CaseStart): Promise<Disposable | undefined> {
  await page.goto(`${origin}${QUIET_DOCUMENT}`);
  const type = await page.evaluate(() => document.contentType);
  if (type !== 'image/svg+xml') throw new Error(`${QUIET_DOCUMENT} is not served as a picture (${type}): the page would run meanwhile`);
  for (const key of MODIFIERS) await page.keyboard.up(key);
  // A new page has seen no pointer: this one rests outside the window, so nothing starts hovered.
  await page.mouse.move(-1, -1);
  await page.evaluate(() => {
    localStorage.clear();
    sessionStorage.clear();
  });
  if (viewport) await page.setViewportSize(viewport);
  if (!storage) return undefined;
  return page.addInitScript((entries) => {
    for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
  }, storage);
}

/**
 * Opens a context with `options` (and `setUp` for what every case of it shares) before the cases of
 * the file or describe that calls it, and closes it after them.
 */
export function pagePerFile(served: ServedPage, options: BrowserContextOptions, setUp?: (context: BrowserContext) => Promise<unknown>): FilePage {
  let context: BrowserContext | undefined;
  let page: Page | undefined;
  const undos: Undo[] = [];

  const endCase = async () => {
    for (const undo of undos.splice(0).reverse()) await undo();
  };
  const openContext = () => {
    if (context === undefined) throw new Error('the shared page is open only while the cases run');
    return context;
  };
  const livePage = async (): Promise<Page> => {
    if (page === undefined || page.isClosed()) page = await openSharedPage(openContext());
    return page;
  };

  beforeAll(async () => {
    context = await served.browser.newContext(options);
    await setUp?.(context);
    await livePage();
  });
  afterEach(async () => {
    await endCase();
    if (context === undefined) return;
    await Promise.all(context.pages().filter((other) => other !== page).map((other) => other.close()));
    await context.clearPermissions();
  });
  afterAll(async () => {
    await endCase();
    await context?.close();
    context = undefined;
  });

  const start = async ({ viewport, storage }: CaseStart = {}): Promise<Page> => {
    // A case that starts again ends what its first start added.
    await endCase();
    const current = await livePage();
    const stored = await startAfresh(current, served.server.origin, { viewport: viewport ?? options.viewport ?? undefined, storage });
    if (stored) undos.push(() => stored.dispose());
    return current;
  };

  return {
    get context() {
      return openContext();
    },
    start,
    async open(pathAndQuery, load = {}) {
      const current = await start(load);
      const errors: string[] = [];
      const onError = (error: Error) => errors.push(error.message);
      current.on('pageerror', onError);
      undos.push(() => current.off('pageerror', onError));
      if (load.beforeScripts) {
        const script = await load.beforeScripts(current);
        undos.push(() => script.dispose());
      }
      await current.goto(`${served.server.origin}${pathAndQuery}`, { waitUntil: load.waitUntil ?? 'load' });
      return { page: current, errors };
    },
    afterCase(undo) {
      undos.push(undo);
    },
  };
}
