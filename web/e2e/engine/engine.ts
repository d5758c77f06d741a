// The browser a test file drives, in either engine: Debian's Chromium through playwright-core,
// or WebKitGTK (the engine of the launcher's window) through WebKitWebDriver. Tests written
// against these few operations run in both; KV_E2E_ENGINE picks the engine of a run.

export type EngineName = 'chromium' | 'webkitgtk';

/** A key as the tests name it: a printable character, or one of the named keys. */
export type KeyName = 'Tab' | 'Shift+Tab' | 'Enter' | 'Escape' | 'Space' | 'ArrowDown' | 'ArrowUp' | 'ArrowLeft' | 'ArrowRight';

export interface PageOptions {
  /** The viewport's size in CSS pixels; 1280 × 800 when left out. */
  width?: number;
  height?: number;
  /** Local storage of the page's origin, written before the page's first script runs. */
  storage?: Record<string, string>;
}

/** A rectangle of the viewport in CSS pixels. */
export interface Area {
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface EnginePage {
  readonly engine: EngineName;
  /** Loads the address and waits for its load event. */
  goto(url: string): Promise<void>;
  /** Runs a self-contained function in the page (it sees nothing of the test's scope). */
  evaluate<T, A = undefined>(fn: (arg: A) => T | Promise<T>, arg?: A): Promise<Awaited<T>>;
  /** Presses and releases a key, as the keyboard sends it to the focused element. */
  press(key: KeyName): Promise<void>;
  /** Types text into the focused element, one key at a time. */
  type(text: string): Promise<void>;
  /** Moves the mouse to a point of the viewport, in a few steps from where it is, as a hand does. */
  move(x: number, y: number): Promise<void>;
  /** Moves the mouse to a point of the viewport and clicks its primary button there, a modifier held if asked. */
  click(x: number, y: number, modifier?: 'Control'): Promise<void>;
  /** A PNG of the viewport as drawn. */
  screenshot(): Promise<Buffer>;
  /**
   * A PNG of a part of the viewport as drawn, where the engine can take a part (a smaller picture
   * is cheaper to encode and to read); `area` is what it shows, null for the whole viewport.
   */
  screenshotOf(area: Area): Promise<{ png: Buffer; area: Area | null }>;
  /** Script errors the page threw since it loaded (in WebKitGTK, since its load event). */
  errors(): Promise<readonly string[]>;
  close(): Promise<void>;
}

export interface Engine {
  readonly name: EngineName;
  /** A fresh page with empty storage; one page at a time per engine. */
  newPage(options?: PageOptions): Promise<EnginePage>;
  close(): Promise<void>;
}

export const DEFAULT_VIEWPORT = { width: 1280, height: 800 } as const;

/** A mouse move passes through this many points on its way. */
export const MOVE_STEPS = 6;

export function engineOfRun(): EngineName {
  const name = process.env.KV_E2E_ENGINE ?? 'chromium';
  if (name !== 'chromium' && name !== 'webkitgtk') throw new Error(`KV_E2E_ENGINE=${name}: expected chromium or webkitgtk`);
  return name;
}
