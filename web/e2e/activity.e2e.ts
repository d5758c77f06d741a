import path from 'node:path';
import { describe, expect, it } from 'vitest';
import { ARTIFACTS_DIR, serveBuiltPage } from './browser';
import { showLibraryTab } from './keyboard';

// The Activity tab against the browser mock: a running build's log read from
// the back end and drawn in its box.
const served = serveBuiltPage();

describe('activity', () => {
  it('shows the 40 lines of the running build of the selected project', async () => {
    const context = await served.browser.newContext({ viewport: { width: 1280, height: 900 }, timezoneId: 'UTC', locale: 'en-GB' });
    try {
      const page = await context.newPage();
      // The mock's first example project.
      const first = 'example-one/alpha';
      await page.goto(`${served.server.origin}/?state=job&select=${encodeURIComponent(first)}`, { waitUntil: 'networkidle' });
      await showLibraryTab(page, 'Activity');
      const log = page.getByRole('log', { name: 'Activity log' });
      await expect.poll(async () => (await log.innerText()).split('\n').length).toBe(40);
      const lines = (await log.innerText()).split('\n');
      expect(lines[0]).toBe('== Building');
      expect(lines.at(-1)).toMatch(/Compiling/);
      await expect.poll(() => page.getByText('Building (the first time takes several minutes)').count()).toBeGreaterThan(0);
      // The box follows the end of the log.
      const atEnd = await log.evaluate((box) => box.scrollHeight - box.scrollTop - box.clientHeight <= 24);
      expect(atEnd).toBe(true);
      await page.screenshot({ path: path.join(ARTIFACTS_DIR, 'activity-job.png') });
    } finally {
      await context.close();
    }
  });
});
