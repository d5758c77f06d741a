import path from 'node:path';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { ARTIFACTS_DIR, serveBuiltPage } from './browser';
import { pagePerFile } from './page-per-file';

// The main window's frame against the browser mock: its sides in both writing
// directions, the update card's clock time, the release toast, the keyboard
// path through it and the hidden look.
const served = serveBuiltPage();
const shared = pagePerFile(served, { viewport: { width: 1280, height: 800 }, timezoneId: 'UTC', locale: 'en-GB' });

/** The frame afresh, local storage empty unless the case keeps it across its own reloads. */
async function openPage(query: string, setUp?: (page: Page) => Promise<void>) {
  const page = await shared.start();
  await setUp?.(page);
  await page.goto(`${served.server.origin}/${query}`, { waitUntil: 'networkidle' });
  await page.getByRole('heading', { level: 1 }).waitFor();
  return page;
}

async function box(page: Page, selector: string) {
  const found = await page.locator(selector).first().boundingBox();
  if (!found) throw new Error(`${selector} is not on the page`);
  return found;
}

describe('frame sides', () => {
  it.each([
    { query: '?lang=en', dir: 'ltr', shot: 'frame-en.png', labels: ['Minimise', 'Maximise', 'Close'] },
    { query: '?lang=fa', dir: 'rtl', shot: 'frame-fa.png', labels: ['کوچک‌سازی', 'بزرگ‌سازی', 'بستن'] },
  ])('$query keeps the sidebar left and the window buttons right', async ({ query, dir, shot, labels }) => {
    const page = await openPage(query);
    expect(await page.evaluate(() => document.documentElement.dir)).toBe(dir);
    const sidebar = await box(page, '[data-testid=sidebar]');
    const main = await box(page, '[data-testid=main-area]');
    const controls = await box(page, '[data-testid=window-controls]');
    const nav = await box(page, 'nav[aria-label]');
    expect(sidebar.x).toBe(0);
    expect(main.x).toBeGreaterThanOrEqual(sidebar.x + sidebar.width);
    expect(controls.x + controls.width).toBe(1280);
    // The navigation keeps its place 53 px in from the right edge.
    expect(Math.round(1280 - (nav.x + nav.width))).toBe(53);
    // The buttons keep the desktop's order: minimise, size, close from left to right.
    const order = await page
      .locator('[data-testid=window-controls] button')
      .evaluateAll((buttons) => buttons.map((b) => [Math.round(b.getBoundingClientRect().x), b.getAttribute('aria-label')]));
    expect(order.map(([, label]) => label)).toEqual(labels);
    const xs = order.map(([x]) => Number(x));
    expect(xs).toEqual([...xs].sort((a, b) => a - b));
    // Inside the main area the pages follow the language: Builds comes first in reading order.
    const pages = await page
      .locator('nav[aria-label] button')
      .evaluateAll((buttons) => buttons.map((b) => Math.round(b.getBoundingClientRect().x)));
    expect(pages[0]).toBe(dir === 'rtl' ? Math.max(...pages) : Math.min(...pages));
    await page.screenshot({ path: path.join(ARTIFACTS_DIR, shot) });
  });
});

describe('update card', () => {
  it('names the clock time while the code host limits requests', async () => {
    // 10:00 UTC; the mock limits requests for 37 minutes from the moment it starts.
    const page = await openPage('?update=limited', async (opened) => {
      const clock = await opened.addInitScript(() => {
        const fixed = Date.UTC(2026, 11, 16, 10, 0, 0);
        const offset = fixed - Date.now();
        const realNow = Date.now;
        Date.now = () => realNow() + offset;
      });
      shared.afterCase(() => clock.dispose());
    });
    const detail = page.getByTestId('update-detail');
    await detail.waitFor();
    expect(await detail.textContent()).toBe(
      'GitHub is limiting requests from your network right now. Try again after 10:37 AM, or download the update from the releases page.',
    );
    expect(await page.getByText('Could not update to').textContent()).toMatch(/^Could not update to v\d/);
    await page.locator('[data-testid=sidebar]').screenshot({ path: path.join(ARTIFACTS_DIR, 'frame-update-limited.png') });
  });

  it('announces a release once, across reloads', async () => {
    const page = await openPage('?update=available&holdtoasts');
    const toast = page.locator('[data-sonner-toast]').filter({ hasText: 'is out' });
    await toast.waitFor();
    expect(await toast.textContent()).toContain('Update now, or later from the sidebar.');
    const tag = await page.evaluate(() => localStorage.getItem('kelvoranth.launcher-update-announced'));
    expect(tag).toMatch(/^v\d/);
    await page.reload({ waitUntil: 'networkidle' });
    await page.getByRole('heading', { level: 1 }).waitFor();
    // The card still offers the release; only the toast is not repeated.
    await page.getByRole('button', { name: 'Later' }).waitFor();
    expect(await page.locator('[data-sonner-toast]').count()).toBe(0);
  });
});

describe('keyboard', () => {
  it('Tab reaches every control of the frame, each with the focus ring', async () => {
    const page = await openPage('?update=available&holdtoasts');
    await page.getByRole('button', { name: 'Later' }).waitFor();
    // One pass in document order: from the first control to the toast area.
    const reached: string[] = [];
    for (let i = 0; i < 150; i += 1) {
      await page.keyboard.press('Tab');
      const focused = await page.evaluate(() => {
        const el = document.activeElement as HTMLElement | null;
        if (!el || el === document.body) return null;
        if (el.closest('[data-sonner-toaster]')) return 'toasts';
        const style = getComputedStyle(el);
        return { name: el.getAttribute('aria-label') ?? el.textContent?.trim() ?? '', ring: `${style.outlineStyle} ${style.outlineWidth}` };
      });
      if (focused === 'toasts') break;
      if (!focused) continue;
      expect(focused.ring, focused.name).toBe('solid 2px');
      reached.push(focused.name);
    }
    // The screens' own controls come between; the frame's keep their order among them.
    const frame = ['Kelvoranth', 'Update', 'Later', 'Notes', 'Minimise', 'Maximise', 'Close', 'Builds', 'Mods', 'Settings'];
    expect(reached.filter((name) => frame.includes(name))).toEqual(frame);
    await page.screenshot({ path: path.join(ARTIFACTS_DIR, 'frame-focus.png') });
  });
});

describe('brand mark', () => {
  it('seven clicks unlock the hidden look with one toast; more clicks add nothing', async () => {
    const page = await openPage('');
    const mark = page.getByRole('heading', { level: 1 }).getByRole('button');
    for (let i = 0; i < 6; i += 1) await mark.click();
    expect(await page.evaluate(() => localStorage.getItem('kelvoranth.paws'))).toBeNull();
    await mark.click();
    const unlocked = page.locator('[data-sonner-toast]').filter({ hasText: 'A new look is unlocked.' });
    await unlocked.waitFor();
    for (let i = 0; i < 3; i += 1) await mark.click();
    expect(await unlocked.count()).toBe(1);
    expect(await page.evaluate(() => localStorage.getItem('kelvoranth.paws'))).toBe('1');
    expect(await page.evaluate(() => document.documentElement.dataset.theme)).toBe('paws');
    await page.screenshot({ path: path.join(ARTIFACTS_DIR, 'frame-paws.png') });
  });
});

describe('updater window', () => {
  it('draws its tiled texture faintly behind the logo and the progress', async () => {
    const page = await openPage('?view=updater');
    const texture = page.locator('[data-testid=updater-texture]');
    expect(await texture.evaluate((el) => getComputedStyle(el).opacity)).toBe('0.075');
    const tile = await texture.locator('div').evaluate((el) => getComputedStyle(el).backgroundImage);
    expect(tile).toContain('/patterns/update-tile.svg');
    const served = await page.evaluate(async () => {
      const response = await fetch('/patterns/update-tile.svg');
      return { ok: response.ok, type: response.headers.get('content-type') };
    });
    expect(served).toEqual({ ok: true, type: 'image/svg+xml' });
    await page.screenshot({ path: path.join(ARTIFACTS_DIR, 'frame-updater.png') });
  });
});

describe('first paint', () => {
  // A figure, not a check: the time from navigation to the first frame painted from a snapshot.
  // It keeps a context of its own, a cold renderer as at the window's start: in the shared page
  // the page's scripts are already compiled, and the figure would be a reload's.
  it('prints the time from navigation to the first snapshot painted', async () => {
    const context = await served.browser.newContext({ viewport: { width: 1280, height: 800 } });
    try {
      await context.addInitScript(() => {
        const observer = new MutationObserver(() => {
          if (!document.querySelector('h1')?.textContent) return;
          requestAnimationFrame(() => Object.assign(window, { __paintedAt: performance.now() }));
          observer.disconnect();
        });
        observer.observe(document, { childList: true, subtree: true, characterData: true });
      });
      const page = await context.newPage();
      await page.goto(`${served.server.origin}/`);
      await page.waitForFunction(() => '__paintedAt' in window);
      const painted = await page.evaluate(() => (window as unknown as { __paintedAt: number }).__paintedAt);
      console.log(`navigation → first snapshot painted: ${painted.toFixed(0)} ms (browser mock)`);
      expect(painted).toBeGreaterThan(0);
    } finally {
      await context.close();
    }
  });
});
