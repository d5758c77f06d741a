import { readFile, readdir } from 'node:fs/promises';
import path from 'node:path';
import type { BrowserContext, Page } from 'playwright-core';
import { afterEach, describe, expect, it } from 'vitest';
import { DIST_DIR, serveBuiltPage } from './browser';

interface SentCommand {
  command: 'snapshot' | 'act';
  type?: string;
  updater: string;
}

// One browser for the file, a fresh context (its own storage and clock) for each case.
const served = serveBuiltPage();
const opened: BrowserContext[] = [];

afterEach(async () => {
  for (const context of opened.splice(0)) await context.close();
});

async function openPage(query: string, prepare?: (context: BrowserContext) => Promise<void>) {
  const context = await served.browser.newContext({ locale: 'en-US', viewport: { width: 1280, height: 800 } });
  opened.push(context);
  await prepare?.(context);
  const page = await context.newPage();
  const scripts: string[] = [];
  const errors: string[] = [];
  page.on('request', (request) => {
    if (request.resourceType() === 'script') scripts.push(new URL(request.url()).pathname);
  });
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(`${served.server.origin}/${query}`);
  return { page, scripts, errors };
}

const sentBy = (page: Page) =>
  page.evaluate(() => (window as unknown as { __kelvoranthMockSent?: SentCommand[] }).__kelvoranthMockSent ?? []);

// Far beyond what a busy machine needs: the bound ends a hang, it does not judge speed.
const CLOCK_WAIT_MS = 60_000;

/**
 * Moves the page's clock by steps until the page has sent the action. The page draws and runs
 * its effects on the browser's own time, which the clock does not hold: a budget of clock steps
 * alone can run out while a busy machine has yet to draw what the steps brought, so the steps
 * go on for as long as the page needs, up to a bound on real time.
 */
async function runClockUntilSent(page: Page, type: string, stepMs: number): Promise<void> {
  const deadline = Date.now() + CLOCK_WAIT_MS;
  while (!(await sentBy(page)).some((entry) => entry.type === type)) {
    if (Date.now() > deadline) throw new Error(`the page never sent ${type} in ${CLOCK_WAIT_MS} ms`);
    await page.clock.runFor(stepMs);
  }
}

// How long the updater shows "Installing update…" before it asks for the restart (the page's
// RESTART_DELAY_MS).
const RESTART_PAUSE_MS = 900;
// How long the mock takes to answer an action (its ACT_DELAY_MS), less than the first frame's
// patience for the snapshot (FIRST_SNAPSHOT_PATIENCE_MS).
const MOCK_ACT_DELAY_MS = 120;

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

  it('draws the library with its list in the first frame it draws at all', async () => {
    const { page, errors } = await openPage('', async (context) => {
      // Held still, the page's clock never lets the first frame's patience for the snapshot run
      // out, however slowly a busy machine loads the mock: the frame waits for the snapshot.
      await context.clock.install();
      await context.clock.pauseAt(Date.now() + 1_000);
      // What the root holds the moment the page first puts anything into it.
      await context.addInitScript(() => {
        const seen = window as unknown as { firstRoot?: { rows: number; text: number } };
        new MutationObserver((_, watch) => {
          const root = document.getElementById('root');
          if (!root?.firstChild) return;
          seen.firstRoot = { rows: root.querySelectorAll('[data-list-row]').length, text: root.textContent?.length ?? 0 };
          watch.disconnect();
        }).observe(document, { subtree: true, childList: true });
      });
    });
    // The page sends the system languages before it asks for the snapshot; the mock answers
    // them on the page's clock, which moves that far and no further, short of the patience.
    await page.waitForFunction(
      () =>
        (window as unknown as { __kelvoranthMockSent?: SentCommand[] }).__kelvoranthMockSent?.some(
          (entry) => entry.type === 'set_system_languages',
        ) ?? false,
    );
    await page.clock.runFor(MOCK_ACT_DELAY_MS);
    await page.waitForFunction(() => (window as unknown as { firstRoot?: unknown }).firstRoot !== undefined);
    const first = await page.evaluate(() => (window as unknown as { firstRoot: { rows: number; text: number } }).firstRoot);
    expect(first.rows).toBeGreaterThan(0);
    expect(first.rows).toBe(await page.locator('[data-list-row]').count());
    expect(errors).toEqual([]);
  });

  it('asks for the restart once, only after the download is complete and its pause has passed', async () => {
    // A fake clock the test moves by hand, so the simulated download takes no real time.
    const { page, errors } = await openPage('?view=updater&update=1', (context) => context.clock.install());
    // Paused, the clock moves only by hand. Left flowing, it follows real time between the steps,
    // and a timer set then counts from a moment a little before the one the page's time reads.
    await page.clock.pauseAt(Date.now() + 1_000);
    await runClockUntilSent(page, 'update_now', 100);
    // The page's clock stamps each headline it shows and each command it sends, so the order and
    // the pause are read from the page's own time, not from when this test happened to look:
    // on a busy machine the page may draw a step later than the clock moved.
    await page.evaluate(() => {
      const seen = window as unknown as {
        __kelvoranthMockSent: SentCommand[];
        __stamps: { what: string; at: number }[];
      };
      seen.__stamps = [];
      const heading = document.querySelector('h1')!;
      new MutationObserver(() => seen.__stamps.push({ what: heading.textContent ?? '', at: Date.now() })).observe(heading, {
        childList: true,
        characterData: true,
        subtree: true,
      });
      const sent = seen.__kelvoranthMockSent;
      const push = sent.push.bind(sent);
      sent.push = (...entries: SentCommand[]) => {
        for (const entry of entries) seen.__stamps.push({ what: `sent ${entry.type ?? entry.command}`, at: Date.now() });
        return push(...entries);
      };
    });
    // Downloads in about sixty ticks of 140 ms; run the clock until the restart is asked for,
    // then well past another pause, in which a second request would come.
    await runClockUntilSent(page, 'restart_to_update', 140);
    await page.clock.runFor(5_000);
    const restarts = (await sentBy(page)).filter((entry) => entry.type === 'restart_to_update');
    expect(restarts).toEqual([{ command: 'act', type: 'restart_to_update', updater: 'downloaded' }]);

    const stamps = await page.evaluate(() => (window as unknown as { __stamps: { what: string; at: number }[] }).__stamps);
    const installing = stamps.find((stamp) => stamp.what === 'Installing update…');
    const restart = stamps.find((stamp) => stamp.what === 'sent restart_to_update');
    expect(installing, JSON.stringify(stamps)).toBeDefined();
    expect(restart, JSON.stringify(stamps)).toBeDefined();
    expect(restart!.at - installing!.at, JSON.stringify(stamps)).toBeGreaterThanOrEqual(RESTART_PAUSE_MS);
    await expect.poll(() => page.getByRole('heading', { level: 1 }).textContent()).toBe('Restarting…');
    expect(errors).toEqual([]);
  });
});
