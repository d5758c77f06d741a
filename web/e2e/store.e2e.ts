import { readFile, readdir } from 'node:fs/promises';
import path from 'node:path';
import type { BrowserContext, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { DIST_DIR, type PersistentBrowser, launchPersistent, requireBuiltPage } from './browser';
import { type StaticServer, startStaticServer } from './static-server';

interface SentCommand {
  command: 'snapshot' | 'act';
  type?: string;
  updater: string;
}

let server: StaticServer;
const opened: PersistentBrowser[] = [];

beforeAll(async () => {
  requireBuiltPage();
  server = await startStaticServer(DIST_DIR);
});

afterAll(async () => {
  for (const browser of opened) await browser.close();
  await server?.close();
});

async function openPage(query: string, prepare?: (context: BrowserContext) => Promise<void>) {
  const browser = await launchPersistent({ locale: 'en-US' });
  opened.push(browser);
  const { context } = browser;
  await prepare?.(context);
  const page = context.pages()[0] ?? (await context.newPage());
  const scripts: string[] = [];
  const errors: string[] = [];
  page.on('request', (request) => {
    if (request.resourceType() === 'script') scripts.push(new URL(request.url()).pathname);
  });
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(`${server.origin}/${query}`);
  return { page, scripts, errors };
}

const sentBy = (page: Page) =>
  page.evaluate(() => (window as unknown as { __kelvoranthMockSent?: SentCommand[] }).__kelvoranthMockSent ?? []);

describe('the page in an ordinary browser', () => {
  it('loads the mock as a chunk of its own and sends the system languages before the first snapshot', async () => {
    const { page, scripts, errors } = await openPage('?lang=fa');
    await page.waitForFunction(() => document.documentElement.dir === 'rtl');
    expect(await page.evaluate(() => document.documentElement.lang)).toBe('fa');

    const mockChunk = scripts.find((script) => /\/mock-backend-[^/]*\.js$/.test(script));
    expect(mockChunk).toBeDefined();
    const entry = (await readdir(path.join(DIST_DIR, 'assets'))).find((file) => /^index-.*\.js$/.test(file));
    const entryText = await readFile(path.join(DIST_DIR, 'assets', entry!), 'utf8');
    expect(entryText).not.toContain('Example Alpha');

    const sent = await sentBy(page);
    const firstSnapshot = sent.findIndex((entry) => entry.command === 'snapshot');
    const languages = sent.findIndex((entry) => entry.type === 'set_system_languages');
    expect(languages).toBeGreaterThanOrEqual(0);
    expect(languages).toBeLessThan(firstSnapshot);
    expect(sent.filter((entry) => entry.type === 'set_system_languages')).toHaveLength(1);
    expect(errors).toEqual([]);
  });

  it('asks for the restart once, only after the download is complete and its pause has passed', async () => {
    // A fake clock the test moves by hand, so the simulated download takes no real time.
    const { page, errors } = await openPage('?view=updater&update=1', (context) => context.clock.install());
    await page.clock.runFor(500);
    await page.waitForFunction(() =>
      ((window as unknown as { __kelvoranthMockSent?: SentCommand[] }).__kelvoranthMockSent ?? []).some(
        (entry) => entry.type === 'update_now',
      ),
    );
    // Downloads in about sixty ticks of 140 ms; run the clock until the page shows it done.
    // The page's own headline says when it has seen the download complete: the commands
    // sent cannot, as the snapshot that carries the news may have been asked for before it.
    const heading = page.getByRole('heading', { level: 1 });
    for (let step = 0; step < 200; step += 1) {
      if ((await heading.textContent()) === 'Installing update…') break;
      await page.clock.runFor(140);
    }
    expect(await heading.textContent()).toBe('Installing update…');
    // At most one step of the clock has passed since: the pause before the restart has not.
    expect((await sentBy(page)).filter((entry) => entry.type === 'restart_to_update')).toHaveLength(0);
    await page.clock.runFor(2_000);
    await page.waitForFunction(() =>
      ((window as unknown as { __kelvoranthMockSent?: SentCommand[] }).__kelvoranthMockSent ?? []).some(
        (entry) => entry.type === 'restart_to_update',
      ),
    );
    await page.clock.runFor(5_000);
    const restarts = (await sentBy(page)).filter((entry) => entry.type === 'restart_to_update');
    expect(restarts).toEqual([{ command: 'act', type: 'restart_to_update', updater: 'downloaded' }]);
    expect(errors).toEqual([]);
  });
});
