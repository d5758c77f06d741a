import { availableParallelism } from 'node:os';
import { fileURLToPath } from 'node:url';
import { configDefaults, defineConfig } from 'vitest/config';
import SummaryReporter from './summary-reporter';

// Two engines: every browser test runs in Chromium, and the tests under both-engines, written
// against the engine-neutral page, run in WebKitGTK too, the engine of the launcher's window.
// The tests of the WebKitGTK page object itself, under engine, run in WebKitGTK only.
const shared = {
  environment: 'node',
  // Each case loads the page in a real browser, which takes many seconds on a busy
  // machine; the time-outs are there to catch a hang, not to judge speed.
  testTimeout: 120_000,
  hookTimeout: 180_000,
  // A poll waits for the page as long as a busy machine needs; it fails a hang, not slowness.
  expect: { poll: { timeout: 20_000, interval: 50 } },
} as const;

export default defineConfig({
  root: fileURLToPath(new URL('..', import.meta.url)),
  test: {
    reporters: ['default', new SummaryReporter()],
    // A browser test mostly waits on its browser, so two of them share a core well:
    // at least two at once, else one per core.
    maxWorkers: Math.max(2, availableParallelism()),
    projects: [
      { test: { ...shared, name: 'chromium', include: ['e2e/**/*.e2e.ts'], exclude: [...configDefaults.exclude, 'e2e/engine/**'], env: { KV_E2E_ENGINE: 'chromium' } } },
      {
        test: { ...shared, name: 'webkitgtk', include: ['e2e/both-engines/**/*.e2e.ts', 'e2e/engine/**/*.e2e.ts'], env: { KV_E2E_ENGINE: 'webkitgtk' } },
      },
    ],
  },
});
