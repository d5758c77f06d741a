import type { Browser, BrowserContext, Disposable, Page } from 'playwright-core';
import { launchChromium } from '../browser';
import { QUIET_DOCUMENT } from '../page-per-file';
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

// What lets a test open the next page: the shared page's script of storage entries and its
// listener are taken off again.
type Release = () => Promise<void>;

class ChromiumPage implements EnginePage {
  readonly engine = 'chromium';
  private readonly thrown: string[] = [];
  private readonly onError = (error: Error) => this.thrown.push(error.message);

  constructor(
    private readonly page: Page,
    private readonly release: Release,
  ) {
    page.on('pageerror', this.onError);
  }

  async goto(url: string): Promise<void> {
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
    await this.release();
  }
}

/**
 * One browser context and page for the whole file, each new page of a test being that page put
 * back to where a new context would start it: storage empty but for the test's own entries, its
 * viewport, the pointer outside the window and no key held. A new context starts a cold renderer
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
    const page = await this.livePage();
    this.pageOpen = true;
    let storage: Disposable | undefined;
    const release = async () => {
      await storage?.dispose();
      this.pageOpen = false;
    };
    try {
      await page.setViewportSize({ width: options.width ?? DEFAULT_VIEWPORT.width, height: options.height ?? DEFAULT_VIEWPORT.height });
      await page.keyboard.up('Control');
      await page.keyboard.up('Shift');
      await page.mouse.move(-1, -1);
      storage = await page.addInitScript((entries) => {
        for (const [key, value] of entries) localStorage.setItem(key, value);
      }, Object.entries(options.storage ?? {}));
      return new ChromiumPage(page, release);
    } catch (error) {
      await release();
      throw error;
    }
  }

  /** The shared page, alone in its context, on the quiet document of the last origin with its storage emptied; a new one after a crash. */
  private async livePage(): Promise<Page> {
    this.context ??= await this.browser.newContext({ viewport: DEFAULT_VIEWPORT, timezoneId: 'UTC', locale: 'en-GB' });
    await Promise.all(this.context.pages().filter((other) => other !== this.page).map((other) => other.close()));
    if (this.page === undefined || this.page.isClosed()) {
      const opened = await this.context.newPage();
      opened.once('crash', () => void opened.close());
      this.page = opened;
      return opened;
    }
    const origin = new URL(this.page.url()).origin;
    if (origin.startsWith('http')) {
      await this.page.goto(`${origin}${QUIET_DOCUMENT}`);
      await this.page.evaluate(() => {
        localStorage.clear();
        sessionStorage.clear();
      });
    }
    return this.page;
  }

  close(): Promise<void> {
    return this.browser.close();
  }
}

export async function launchChromiumEngine(): Promise<Engine> {
  return new ChromiumEngine(await launchChromium());
}
