import { existsSync } from 'node:fs';
import { mkdir, mkdtemp, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { type Browser, type BrowserContext, chromium } from 'playwright-core';
import { afterAll, beforeAll } from 'vitest';
import { type StaticServer, startStaticServer } from './static-server';

// What every browser test shares: where the page and the screenshots live,
// Debian's Chromium with the switches that keep it quiet and offline.

export const WEB_DIR = fileURLToPath(new URL('..', import.meta.url));
export const DIST_DIR = process.env.KV_E2E_DIST ?? path.join(WEB_DIR, 'dist');
export const ARTIFACTS_DIR = path.join(WEB_DIR, 'e2e', 'artifacts');
export const CHROMIUM = '/usr/bin/chromium';

export const CHROMIUM_ARGS = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

/** WebGL drawn in software, for the brand mark. */
export const WEBGL_ARGS = [...CHROMIUM_ARGS.filter((arg) => arg !== '--disable-gpu'), '--use-angle=swiftshader', '--enable-unsafe-swiftshader'];

/** No WebGL at all, for the mark's fallback. */
export const NO_WEBGL_ARGS = [...CHROMIUM_ARGS, '--disable-webgl'];

export function requireChromium(): void {
  if (!existsSync(CHROMIUM)) throw new Error(`${CHROMIUM} not found: install Debian's chromium package`);
}

export function requireBuiltPage(): void {
  if (!existsSync(path.join(DIST_DIR, 'index.html'))) {
    throw new Error(`${DIST_DIR}/index.html not found: run \`npm run build\` first`);
  }
}

// Screenshots go to ARTIFACTS_DIR, made before any browser opens.
async function prepare(): Promise<void> {
  requireChromium();
  await mkdir(ARTIFACTS_DIR, { recursive: true });
}

export async function launchChromium(args: readonly string[] = CHROMIUM_ARGS): Promise<Browser> {
  await prepare();
  return chromium.launch({ executablePath: CHROMIUM, headless: true, args: [...args] });
}

export interface PersistentBrowser {
  context: BrowserContext;
  /** Closes the browser and removes its profile folder. */
  close: () => Promise<void>;
}

/** A browser with a profile folder of its own, for storage that lasts across reloads. */
export async function launchPersistent(options: { locale?: string } = {}): Promise<PersistentBrowser> {
  await prepare();
  const profile = await mkdtemp(path.join(os.tmpdir(), 'kelvoranth-e2e-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: CHROMIUM,
    headless: true,
    args: CHROMIUM_ARGS,
    viewport: { width: 1280, height: 800 },
    ...options,
  });
  return {
    context,
    close: async () => {
      await context.close();
      await rm(profile, { recursive: true, force: true });
    },
  };
}

export interface ServedPage<B = Browser> {
  readonly server: StaticServer;
  readonly browser: B;
}

/**
 * Serves the built page and opens a browser with `launch` for the tests of the file that calls
 * it (at its top level), closing both after them.
 */
export function serveWith<B extends { close(): Promise<void> }>(launch: () => Promise<B>): ServedPage<B> {
  let server: StaticServer | undefined;
  let browser: B | undefined;
  beforeAll(async () => {
    requireBuiltPage();
    server = await startStaticServer(DIST_DIR);
    browser = await launch();
  });
  afterAll(async () => {
    await browser?.close();
    await server?.close();
  });
  const opened = <T>(value: T | undefined): T => {
    if (value === undefined) throw new Error('the page is served only while the tests run');
    return value;
  };
  return {
    get server() {
      return opened(server);
    },
    get browser() {
      return opened(browser);
    },
  };
}

/** The built page and Chromium, for the tests of the file that calls it. */
export const serveBuiltPage = (): ServedPage => serveWith(launchChromium);
