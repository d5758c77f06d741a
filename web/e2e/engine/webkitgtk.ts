import { randomUUID } from 'node:crypto';
import { existsSync, mkdirSync } from 'node:fs';
import path from 'node:path';
import { type Area, DEFAULT_VIEWPORT, type Engine, type EnginePage, type KeyName, MOVE_STEPS, type PageOptions } from './engine';
import { startDriver, startVirtualDisplay, stopProcess } from './processes';
import { type ActionSource, isLostScriptAnswer, type KeyAction, WebDriverError, WebDriverSession } from './webdriver';

// WebKitGTK as Debian ships it: WebKitWebDriver (webkit2gtk-driver) drives the MiniBrowser of
// the WebKitGTK package in automation mode, on a virtual display of the run's own.

export const WEBKIT_DRIVER = '/usr/bin/WebKitWebDriver';
export const MINIBROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

// The browser paints on the CPU, as the launcher's window does. Through GL, on the software
// rasterizer of a machine without a GPU, each page process held about 1.4 GB, and on a loaded
// machine one now and then died inside that rasterizer (a segmentation fault in Mesa's
// swrast_dri.so under one of Skia's GPU painting threads), failing whatever test was running
// with "unknown error" or "session deleted because of page crash or hang". The window also
// draws without compositing layers; the browser keeps them, since without them the driver's
// screenshot waits for the page's next repaint, which a page at rest never has.
const PAINT_ON_THE_CPU = { WEBKIT_SKIA_ENABLE_CPU_RENDERING: '1' };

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

// What a function run in the page answered, as the page hands it back.
interface KeptAnswer<T> {
  value?: T;
  error?: string;
}

// How often a read is asked before the driver's loss of its answer is taken as final.
const READS = 3;

/** What a page needs of its driver's session. */
export type PageSession = Pick<WebDriverSession, 'navigate' | 'execute' | 'executeAsync' | 'perform' | 'screenshot'>;

/** Runs a script that only reads the page, asking again when the driver loses its answer. */
async function readPage<T>(session: PageSession, script: string, args: readonly unknown[] = []): Promise<T> {
  for (let read = 1; ; read += 1) {
    try {
      return await session.execute<T>(script, args);
    } catch (error) {
      if (read === READS || !isLostScriptAnswer(error)) throw error;
    }
  }
}

/**
 * The failure of an action, told as the end of the page's process when it was that. WebKit fails
 * the events still under way when the page's process ends (a crash, or a kill) with an unknown
 * error that says nothing more.
 */
function actionFailure(error: unknown): unknown {
  if (!(error instanceof WebDriverError) || error.code !== 'unknown error' || error.message !== `${error.command}: unknown error: `) return error;
  return new WebDriverError(error.command, error.code, "the page's process ended during the action (KV_E2E_WEBKIT_LOG keeps the browser's own lines)");
}

export class WebKitGtkPage implements EnginePage {
  readonly engine = 'webkitgtk';
  private storageWritten = false;
  private pointer = { x: 0, y: 0 };

  constructor(
    private readonly session: PageSession,
    private readonly storage: Record<string, string>,
    private readonly release: () => void,
  ) {}

  async errors(): Promise<readonly string[]> {
    return (await readPage<string[] | null>(this.session, 'return window.__kvE2eErrors ?? null')) ?? [];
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
    // script is no eval of the page's own. Its answer is also kept in the page, so that an
    // answer the driver loses can be read again without running the function twice.
    const id = randomUUID();
    const script = `
      const done = arguments[arguments.length - 1];
      const answer = (kept) => {
        window.__kvE2eAnswer = { id: '${id}', kept };
        done(kept);
      };
      Promise.resolve()
        .then(() => (${fn.toString()})(arguments[0]))
        .then((value) => answer({ value: value === undefined ? null : value }), (error) => answer({ error: String(error?.stack ?? error) }));`;
    const answer = await this.session
      .executeAsync<KeptAnswer<Awaited<T>>>(script, [arg ?? null])
      .catch((error: unknown) => (isLostScriptAnswer(error) ? this.keptAnswer<Awaited<T>>(id, error) : Promise.reject(error)));
    if (answer.error !== undefined) throw new Error(`in the page: ${answer.error}`);
    return answer.value as Awaited<T>;
  }

  /**
   * The answer the page kept of evaluation `id`, read again after the driver lost it. Fails with
   * that loss when the page holds no such answer: the function never answered, or a later one
   * took its place. The id is new to every evaluation, so no other page object's answer on the
   * same document can pass for it.
   */
  private async keptAnswer<T>(id: string, loss: unknown): Promise<KeptAnswer<T>> {
    const kept = await readPage<KeptAnswer<T> | null>(this.session, 'const last = window.__kvE2eAnswer; return last?.id === arguments[0] ? last.kept : null', [id]);
    if (kept === null) throw loss;
    return kept;
  }

  private async act(sources: ActionSource[]): Promise<void> {
    await this.session.perform(sources).catch((error: unknown) => Promise.reject(actionFailure(error)));
  }

  async press(key: KeyName): Promise<void> {
    await this.act([{ type: 'key', id: 'keyboard', actions: keyActions(key) }]);
  }

  async type(text: string): Promise<void> {
    const actions = [...text].flatMap((character): KeyAction[] => [
      { type: 'keyDown', value: character },
      { type: 'keyUp', value: character },
    ]);
    await this.act([{ type: 'key', id: 'keyboard', actions }]);
  }

  async move(x: number, y: number): Promise<void> {
    // From where the last move or click left the pointer, through evenly spaced points.
    const from = this.pointer;
    const actions = Array.from({ length: MOVE_STEPS }, (_, index) => {
      const share = (index + 1) / MOVE_STEPS;
      const point = { x: Math.round(from.x + (x - from.x) * share), y: Math.round(from.y + (y - from.y) * share) };
      return { type: 'pointerMove' as const, ...point, origin: 'viewport' as const, duration: 16 };
    });
    await this.act([{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions }]);
    this.pointer = { x: Math.round(x), y: Math.round(y) };
  }

  async click(x: number, y: number, modifier?: 'Control'): Promise<void> {
    // The two sources advance tick by tick together: the modifier is down for the whole click.
    const pause = { type: 'pause', duration: 0 } as const;
    await this.act([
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

  // The driver's element screenshot paints the element alone, not what lies behind it: a part
  // of the viewport as drawn is only had from the whole.
  async screenshotOf(_area: Area): Promise<{ png: Buffer; area: null }> {
    return { png: await this.session.screenshot(), area: null };
  }

  async close(): Promise<void> {
    this.release();
  }
}

/** A WebKitGTK browser under its driver, on a display of its own, and how to close all three. */
export interface WebKitGtkBrowser {
  session: WebDriverSession;
  close(): Promise<void>;
}

/**
 * Where this browser's driver keeps its standard error, with the browser's and its page
 * processes': a file of its own in the folder KV_E2E_WEBKIT_LOG names, when it names one.
 */
function driverLog(): string | undefined {
  const folder = process.env.KV_E2E_WEBKIT_LOG;
  if (!folder) return undefined;
  mkdirSync(folder, { recursive: true });
  return path.join(folder, `webkitgtk-${process.pid}-${Date.now()}.log`);
}

export async function openWebKitGtk(): Promise<WebKitGtkBrowser> {
  for (const file of [WEBKIT_DRIVER, MINIBROWSER]) {
    if (!existsSync(file)) throw new Error(`${file} not found: install Debian's webkit2gtk-driver and libwebkit2gtk-4.1-0 packages`);
  }
  const display = await startVirtualDisplay();
  try {
    const driver = await startDriver(WEBKIT_DRIVER, { ...process.env, ...PAINT_ON_THE_CPU, DISPLAY: display.name }, driverLog());
    try {
      const session = await WebDriverSession.create(driver.url, {
        'webkitgtk:browserOptions': { binary: MINIBROWSER, args: ['--automation'] },
      });
      await session.setTimeouts({ script: 60_000, pageLoad: 120_000 });
      return {
        session,
        close: async () => {
          await session.close().catch(() => undefined);
          await stopProcess(driver.process);
          await stopProcess(display.process);
        },
      };
    } catch (error) {
      await stopProcess(driver.process);
      throw error;
    }
  } catch (error) {
    await stopProcess(display.process);
    throw error;
  }
}

class WebKitGtkEngine implements Engine {
  readonly name = 'webkitgtk';
  private pageOpen = false;
  private viewport = { width: 0, height: 0 };

  constructor(private readonly browser: WebKitGtkBrowser) {}

  async newPage(options: PageOptions = {}): Promise<EnginePage> {
    if (this.pageOpen) throw new Error('WebKitGTK: one page at a time; close the last one first');
    await this.fitViewport(options.width ?? DEFAULT_VIEWPORT.width, options.height ?? DEFAULT_VIEWPORT.height);
    this.pageOpen = true;
    return new WebKitGtkPage(this.browser.session, options.storage ?? {}, () => (this.pageOpen = false));
  }

  /** Sizes the window so that its web view, not the window with its tool bar, has the size asked for. */
  private async fitViewport(width: number, height: number): Promise<void> {
    if (this.viewport.width === width && this.viewport.height === height) return;
    const session = this.browser.session;
    let window = await session.setWindowRect({ width, height });
    for (let step = 0; step < 3; step += 1) {
      const [innerWidth, innerHeight] = await readPage<[number, number]>(session, 'return [innerWidth, innerHeight]');
      if (innerWidth === width && innerHeight === height) break;
      window = await session.setWindowRect({ width: window.width + width - innerWidth, height: window.height + height - innerHeight });
    }
    this.viewport = { width, height };
  }

  close(): Promise<void> {
    return this.browser.close();
  }
}

export async function launchWebKitGtkEngine(): Promise<Engine> {
  return new WebKitGtkEngine(await openWebKitGtk());
}
