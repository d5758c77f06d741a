import { afterAll, beforeAll } from 'vitest';
import { DIST_DIR, requireBuiltPage } from '../browser';
import { type StaticServer, startStaticServer } from '../static-server';
import { launchChromiumEngine } from './chromium';
import { type Engine, type EngineName, engineOfRun, type EnginePage, type PageOptions } from './engine';
import { launchWebKitGtkEngine } from './webkitgtk';

export interface ServedApp {
  readonly engine: EngineName;
  readonly origin: string;
  newPage(options?: PageOptions): Promise<EnginePage>;
}

const LAUNCHERS: Record<EngineName, () => Promise<Engine>> = {
  chromium: launchChromiumEngine,
  webkitgtk: launchWebKitGtkEngine,
};

/**
 * Serves the built page and opens the run's engine for the tests of the file that calls it
 * (at its top level): one browser for the whole file, closed after its tests.
 */
export function serveInEngine(): ServedApp {
  const engine = engineOfRun();
  let server: StaticServer | undefined;
  let browser: Engine | undefined;
  beforeAll(async () => {
    requireBuiltPage();
    server = await startStaticServer(DIST_DIR);
    browser = await LAUNCHERS[engine]();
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
    engine,
    get origin() {
      return opened(server).origin;
    },
    newPage: (options) => opened(browser).newPage(options),
  };
}
