import { serveWith } from '../browser';
import { launchChromiumEngine } from './chromium';
import { type Engine, type EngineName, engineOfRun, type EnginePage, type PageOptions } from './engine';
import { launchWebKitGtkEngine } from './webkitgtk';

export interface ServedApp {
  readonly engine: EngineName;
  readonly origin: string;
  /** Holds back the served files whose path starts with the prefix until the answer is called. */
  hold(prefix: string): () => void;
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
  const served = serveWith(LAUNCHERS[engine]);
  return {
    engine,
    get origin() {
      return served.server.origin;
    },
    hold: (prefix) => served.server.hold(prefix),
    newPage: (options) => served.browser.newPage(options),
  };
}
