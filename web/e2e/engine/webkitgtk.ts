import { existsSync } from 'node:fs';
import { DEFAULT_VIEWPORT, type Engine, type EnginePage, type KeyName, MOVE_STEPS, type PageOptions } from './engine';
import { type DriverServer, startDriver, startVirtualDisplay, stopProcess, type VirtualDisplay } from './processes';
import { type KeyAction, WebDriverSession } from './webdriver';

// WebKitGTK as Debian ships it: WebKitWebDriver (webkit2gtk-driver) drives the MiniBrowser of
// the WebKitGTK package in automation mode, on a virtual display of the run's own.

export const WEBKIT_DRIVER = '/usr/bin/WebKitWebDriver';
export const MINIBROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

// The WebDriver code points of the named keys.
const KEY_CODES: Record<Exclude<KeyName, 'Shift+Tab'>, string> = {
  Tab: '\uE004',
  Enter: '\uE007',
  Escape: '\uE00C',
  Space: ' ',
  ArrowLeft: '\uE012',
  ArrowUp: '\uE013',
  ArrowRight: '\uE014',
  ArrowDown: '\uE015',
};
const SHIFT = '\uE008';
const CONTROL = '\uE009';

function keyActions(key: KeyName): KeyAction[] {
  if (key === 'Shift+Tab') {
    return [
      { type: 'keyDown', value: SHIFT },
      { type: 'keyDown', value: KEY_CODES.Tab },
      { type: 'keyUp', value: KEY_CODES.Tab },
      { type: 'keyUp', value: SHIFT },
    ];
  }
  return [
    { type: 'keyDown', value: KEY_CODES[key] },
    { type: 'keyUp', value: KEY_CODES[key] },
  ];
}

// Collects the page's uncaught errors from its load on; earlier ones the driver cannot see.
const WATCH_ERRORS = `
  const list = (window.__kvE2eErrors = []);
  window.addEventListener('error', (event) => list.push(String(event.message)));
  window.addEventListener('unhandledrejection', (event) => list.push(String(event.reason?.message ?? event.reason)));
`;

class WebKitGtkPage implements EnginePage {
  readonly engine = 'webkitgtk';
  private storageWritten = false;
  private pointer = { x: 0, y: 0 };

  constructor(
    private readonly session: WebDriverSession,
    private readonly storage: Record<string, string>,
    private readonly release: () => void,
  ) {}

  async errors(): Promise<readonly string[]> {
    return (await this.session.execute<string[] | null>('return window.__kvE2eErrors ?? null')) ?? [];
  }

  async goto(url: string): Promise<void> {
    if (!this.storageWritten) {
      // A file of the same origin that runs no script: the storage is written there, before
      // the page itself starts.
      await this.session.navigate(new URL('/logo.svg', url).href);
      await this.session.execute('localStorage.clear(); sessionStorage.clear(); for (const [k, v] of arguments[0]) localStorage.setItem(k, v);', [
        Object.entries(this.storage),
      ]);
      this.storageWritten = true;
    }
    await this.session.navigate(url);
    await this.session.execute(WATCH_ERRORS);
  }

  async evaluate<T, A = undefined>(fn: (arg: A) => T | Promise<T>, arg?: A): Promise<Awaited<T>> {
    // The function travels as its source: the page's policy forbids eval, and the driver's
    // script is no eval of the page's own.
    const script = `
      const done = arguments[arguments.length - 1];
      Promise.resolve()
        .then(() => (${fn.toString()})(arguments[0]))
        .then((value) => done({ value: value === undefined ? null : value }), (error) => done({ error: String(error?.stack ?? error) }));`;
    const answer = await this.session.executeAsync<{ value?: Awaited<T>; error?: string }>(script, [arg ?? null]);
    if (answer.error !== undefined) throw new Error(`in the page: ${answer.error}`);
    return answer.value as Awaited<T>;
  }

  async press(key: KeyName): Promise<void> {
    await this.session.perform([{ type: 'key', id: 'keyboard', actions: keyActions(key) }]);
  }

  async type(text: string): Promise<void> {
    const actions = [...text].flatMap((character): KeyAction[] => [
      { type: 'keyDown', value: character },
      { type: 'keyUp', value: character },
    ]);
    await this.session.perform([{ type: 'key', id: 'keyboard', actions }]);
  }

  async move(x: number, y: number): Promise<void> {
    // From where the last move or click left the pointer, through evenly spaced points.
    const from = this.pointer;
    const actions = Array.from({ length: MOVE_STEPS }, (_, index) => {
      const share = (index + 1) / MOVE_STEPS;
      const point = { x: Math.round(from.x + (x - from.x) * share), y: Math.round(from.y + (y - from.y) * share) };
      return { type: 'pointerMove' as const, ...point, origin: 'viewport' as const, duration: 16 };
    });
    await this.session.perform([{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions }]);
    this.pointer = { x: Math.round(x), y: Math.round(y) };
  }

  async click(x: number, y: number, modifier?: 'Control'): Promise<void> {
    // The two sources advance tick by tick together: the modifier is down for the whole click.
    const pause = { type: 'pause', duration: 0 } as const;
    await this.session.perform([
      {
        type: 'key',
        id: 'keyboard',
        actions: modifier ? [{ type: 'keyDown', value: CONTROL }, pause, pause, pause, { type: 'keyUp', value: CONTROL }] : [pause, pause, pause],
      },
      {
        type: 'pointer',
        id: 'mouse',
        parameters: { pointerType: 'mouse' },
        actions: [
          ...(modifier ? [pause] : []),
          { type: 'pointerMove', x: Math.round(x), y: Math.round(y), origin: 'viewport', duration: 0 },
          { type: 'pointerDown', button: 0 },
          { type: 'pointerUp', button: 0 },
        ],
      },
    ]);
    this.pointer = { x: Math.round(x), y: Math.round(y) };
  }

  screenshot(): Promise<Buffer> {
    return this.session.screenshot();
  }

  async close(): Promise<void> {
    this.release();
  }
}

class WebKitGtkEngine implements Engine {
  readonly name = 'webkitgtk';
  private pageOpen = false;
  private viewport = { width: 0, height: 0 };

  constructor(
    private readonly display: VirtualDisplay,
    private readonly driver: DriverServer,
    private readonly session: WebDriverSession,
  ) {}

  async newPage(options: PageOptions = {}): Promise<EnginePage> {
    if (this.pageOpen) throw new Error('WebKitGTK: one page at a time; close the last one first');
    await this.fitViewport(options.width ?? DEFAULT_VIEWPORT.width, options.height ?? DEFAULT_VIEWPORT.height);
    this.pageOpen = true;
    return new WebKitGtkPage(this.session, options.storage ?? {}, () => (this.pageOpen = false));
  }

  /** Sizes the window so that its web view, not the window with its tool bar, has the size asked for. */
  private async fitViewport(width: number, height: number): Promise<void> {
    if (this.viewport.width === width && this.viewport.height === height) return;
    let window = await this.session.setWindowRect({ width, height });
    for (let step = 0; step < 3; step += 1) {
      const [innerWidth, innerHeight] = await this.session.execute<[number, number]>('return [innerWidth, innerHeight]');
      if (innerWidth === width && innerHeight === height) break;
      window = await this.session.setWindowRect({ width: window.width + width - innerWidth, height: window.height + height - innerHeight });
    }
    this.viewport = { width, height };
  }

  async close(): Promise<void> {
    await this.session.close().catch(() => undefined);
    await stopProcess(this.driver.process);
    await stopProcess(this.display.process);
  }
}

export async function launchWebKitGtkEngine(): Promise<Engine> {
  for (const file of [WEBKIT_DRIVER, MINIBROWSER]) {
    if (!existsSync(file)) throw new Error(`${file} not found: install Debian's webkit2gtk-driver and libwebkit2gtk-4.1-0 packages`);
  }
  const display = await startVirtualDisplay();
  try {
    const driver = await startDriver(WEBKIT_DRIVER, { ...process.env, DISPLAY: display.name });
    try {
      const session = await WebDriverSession.create(driver.url, {
        'webkitgtk:browserOptions': { binary: MINIBROWSER, args: ['--automation'] },
      });
      await session.setTimeouts({ script: 60_000, pageLoad: 120_000 });
      return new WebKitGtkEngine(display, driver, session);
    } catch (error) {
      await stopProcess(driver.process);
      throw error;
    }
  } catch (error) {
    await stopProcess(display.process);
    throw error;
  }
}
