import type { BrowserContext, BrowserContextOptions, Page, ViewportSize } from 'playwright-core';
import { afterAll, afterEach, beforeAll } from 'vitest';
import type { ServedPage } from './browser';

// One browser context and one page for the cases of a file (or of a describe) that checks the
// frame or the library's views: a new context costs a renderer that compiles the page afresh,
// about three times what loading the page again in a page already open costs. Each case starts
// where a fresh context would have started it: storage empty but for what the case stores, the
// context's viewport, no permission granted, no other tab open, and nothing the last case added
// (init scripts, routes, listeners) still in place. The mock back end lives in the page, so the
// case's own navigation starts it afresh.

/** A document of the page's origin that runs no script: storage is emptied from there. */
const BLANK = '/logo.svg';

type Undo = () => unknown;

export interface CaseStart {
  /** The page's size for the case; the context's own when not given. */
  viewport?: ViewportSize;
  /** What local storage holds at every load of the case, reloads too (a theme, a picture). */
  store?: Record<string, string>;
}

export interface FrameViewsPage {
  readonly context: BrowserContext;
  /**
   * Puts the shared page back to a fresh context's start and returns it, still on a blank
   * document: the case adds its listeners and routes, then goes to its own address.
   */
  start(options?: CaseStart): Promise<Page>;
  /** Runs `undo` once the current case has ended, whatever its outcome, latest first. */
  afterCase(undo: Undo): void;
}

/**
 * Opens a context with `options` (and `setUp` for what every case of it shares) before the
 * cases of the file or describe that calls it, and closes it after them.
 */
export function frameViewsPage(served: ServedPage, options: BrowserContextOptions, setUp?: (context: BrowserContext) => Promise<unknown>): FrameViewsPage {
  let opened: { context: BrowserContext; page: Page } | undefined;
  const undos: Undo[] = [];
  const current = () => {
    if (!opened) throw new Error('the shared page is open only while the cases run');
    return opened;
  };

  beforeAll(async () => {
    const context = await served.browser.newContext(options);
    await setUp?.(context);
    opened = { context, page: await context.newPage() };
  });
  afterEach(async () => {
    if (!opened) return;
    const { context, page } = opened;
    for (const undo of undos.splice(0).reverse()) await undo();
    await Promise.all(context.pages().filter((other) => other !== page).map((other) => other.close()));
    await context.clearPermissions();
  });
  afterAll(async () => {
    await opened?.context.close();
    opened = undefined;
  });

  return {
    get context() {
      return current().context;
    },
    async start({ viewport, store } = {}) {
      const { page } = current();
      await page.goto(`${served.server.origin}${BLANK}`);
      await page.evaluate(() => {
        localStorage.clear();
        sessionStorage.clear();
      });
      const size = viewport ?? options.viewport;
      if (size) await page.setViewportSize(size);
      if (store) {
        const stored = await page.addInitScript((entries) => {
          for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
        }, store);
        undos.push(() => stored.dispose());
      }
      return page;
    },
    afterCase(undo) {
      undos.push(undo);
    },
  };
}
