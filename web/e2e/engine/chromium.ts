import type { Browser, BrowserContext, Disposable, Page } from 'playwright-core';
import { launchChromium } from '../browser';
import { openSharedPage, startAfresh } from '../page-per-file';
import { type Area, DEFAULT_VIEWPORT, type Engine, type EnginePage, type KeyName, MOVE_STEPS, type PageOptions } from './engine';

const KEYS: Record<KeyName, string> = {
  Tab: 'Tab',
  'Shift+Tab': 'Shift+Tab',
  Enter: 'Enter',
  Escape: 'Escape',
  Space: 'Space',
  ArrowDown: 'ArrowDown',
  ArrowUp: 'ArrowUp',
  ArrowLeft: 'ArrowLeft',
  ArrowRight: 'ArrowRight',
};

class ChromiumPage implements EnginePage {
  readonly engine = 'chromium';
  private readonly thrown: string[] = [];
  private readonly onError = (error: Error) => this.thrown.push(error.message);
  private started = false;
  private storage: Disposable | undefined;

  constructor(
    private readonly page: Page,
    private readonly options: PageOptions,
    private readonly release: () => void,
  ) {
    page.on('pageerror', this.onError);
  }

  async goto(url: string): Promise<void> {
    if (!this.started) {
      // The file's one page, put back first to where a new context would start this test.
      const viewport = { width: this.options.width ?? DEFAULT_VIEWPORT.width, height: this.options.height ?? DEFAULT_VIEWPORT.height };
      this.storage = await startAfresh(this.page, new URL(url).origin, { viewport, storage: this.options.storage });
      this.started = true;
    }
    this.thrown.length = 0;
    await this.page.goto(url, { waitUntil: 'load' });
  }

  async errors(): Promise<readonly string[]> {
    return [...this.thrown];
  }

  evaluate<T, A = undefined>(fn: (arg: A) => T | Promise<T>, arg?: A): Promise<Awaited<T>> {
    return this.page.evaluate(fn as (arg: unknown) => T, arg) as Promise<Awaited<T>>;
  }

  press(key: KeyName): Promise<void> {
    return this.page.keyboard.press(KEYS[key]);
  }

  type(text: string): Promise<void> {
    return this.page.keyboard.type(text);
  }

  move(x: number, y: number): Promise<void> {
    return this.page.mouse.move(x, y, { steps: MOVE_STEPS });
  }

  async click(x: number, y: number, modifier?: 'Control'): Promise<void> {
    if (modifier) await this.page.keyboard.down(modifier);
    await this.page.mouse.click(x, y);
    if (modifier) await this.page.keyboard.up(modifier);
  }

  screenshot(): Promise<Buffer> {
    return this.page.screenshot();
  }

  async screenshotOf(area: Area): Promise<{ png: Buffer; area: Area }> {
    return { png: await this.page.screenshot({ clip: area }), area };
  }

  async close(): Promise<void> {
    this.page.off('pageerror', this.onError);
    await this.storage?.dispose();
    this.release();
  }
}

/**
 * One browser context and page for the whole file, each test's page being that page put back to
 * where a new context would start it (at its first load). A new context starts a cold renderer
 * that compiles the page's scripts again, about three times what loading the page again costs.
 */
class ChromiumEngine implements Engine {
  readonly name = 'chromium';
  private context: BrowserContext | undefined;
  private page: Page | undefined;
  private pageOpen = false;

  constructor(private readonly browser: Browser) {}

  async newPage(options: PageOptions = {}): Promise<EnginePage> {
    if (this.pageOpen) throw new Error('Chromium: one page at a time; close the last one first');
    this.context ??= await this.browser.newContext({ viewport: DEFAULT_VIEWPORT, timezoneId: 'UTC', locale: 'en-GB' });
    await Promise.all(this.context.pages().filter((other) => other !== this.page).map((other) => other.close()));
    if (this.page === undefined || this.page.isClosed()) this.page = await openSharedPage(this.context);
    this.pageOpen = true;
    return new ChromiumPage(this.page, options, () => (this.pageOpen = false));
  }

  close(): Promise<void> {
    return this.browser.close();
  }
}

export async function launchChromiumEngine(): Promise<Engine> {
  return new ChromiumEngine(await launchChromium());
}
