import type { Browser, BrowserContext, Page } from 'playwright-core';
import { launchChromium } from '../browser';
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

  constructor(
    private readonly context: BrowserContext,
    private readonly page: Page,
  ) {
    page.on('pageerror', (error) => this.thrown.push(error.message));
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

  close(): Promise<void> {
    return this.context.close();
  }
}

class ChromiumEngine implements Engine {
  readonly name = 'chromium';
  constructor(private readonly browser: Browser) {}

  async newPage(options: PageOptions = {}): Promise<EnginePage> {
    const viewport = { width: options.width ?? DEFAULT_VIEWPORT.width, height: options.height ?? DEFAULT_VIEWPORT.height };
    const context = await this.browser.newContext({ viewport, timezoneId: 'UTC', locale: 'en-GB' });
    if (options.storage) {
      await context.addInitScript((entries) => {
        for (const [key, value] of entries) localStorage.setItem(key, value);
      }, Object.entries(options.storage));
    }
    return new ChromiumPage(context, await context.newPage());
  }

  close(): Promise<void> {
    return this.browser.close();
  }
}

export async function launchChromiumEngine(): Promise<Engine> {
  return new ChromiumEngine(await launchChromium());
}
