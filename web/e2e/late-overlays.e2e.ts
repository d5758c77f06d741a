import path from 'node:path';
import type { Page, Route } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { ARTIFACTS_DIR, serveBuiltPage } from './browser';
import { changedPixels } from './pixels';

// The tooltips', menus' and filter popover's code, and the project menus' entries, come just
// after the first screen is drawn. Held back here, so the screen is seen with its plain
// triggers first and then as that code arrives: the screen must look the same, a focused
// trigger must keep its focus, and the menus must then work by keyboard.
const served = serveBuiltPage();

const OVERLAY_CODE = /\/assets\/(?:overlay-parts|menu-parts)-[\w-]{8}\.js$/;

async function openWithOverlaysHeld() {
  const context = await served.browser.newContext({ viewport: { width: 1280, height: 800 }, timezoneId: 'UTC', locale: 'en-GB' });
  await context.addInitScript(() => localStorage.setItem('kelvoranth.theme', 'dark'));
  let release = () => {};
  const released = new Promise<void>((resolve) => (release = resolve));
  let asked = false;
  await context.route(OVERLAY_CODE, async (route: Route) => {
    asked = true;
    await released;
    await route.continue();
  });
  const page = await context.newPage();
  await page.goto(`${served.server.origin}/?lang=en&select=example-one/alpha`);
  await page.locator('[data-list-row]').first().waitFor();
  await page.getByRole('button', { name: 'More' }).waitFor();
  await expect.poll(() => asked, { message: 'the page asks for the overlays once its first screen is drawn' }).toBe(true);
  return { context, page, release };
}

/** The screen as a player sees it, without the pointer's or the focus ring's own marks. */
const sidebarShot = (page: Page) => page.getByTestId('sidebar').screenshot({ animations: 'disabled', caret: 'hide' });

describe('the overlays arriving after the first screen', () => {
  it('leave the screen as it was and the focus on the trigger the player reached', async () => {
    const { context, page, release } = await openWithOverlaysHeld();
    try {
      const more = page.getByRole('button', { name: 'More' });
      // Plain until the code comes: no menu behind it yet.
      expect(await more.getAttribute('aria-haspopup')).toBeNull();
      await more.focus();
      const before = { box: await more.boundingBox(), sidebar: await sidebarShot(page) };
      await page.screenshot({ path: path.join(ARTIFACTS_DIR, 'late-overlays-before.png') });

      release();
      await expect.poll(() => more.getAttribute('aria-haspopup')).toBe('menu');
      await page.screenshot({ path: path.join(ARTIFACTS_DIR, 'late-overlays-after.png') });
      expect(await page.evaluate(() => document.activeElement?.getAttribute('aria-label'))).toBe('More');
      expect(await more.boundingBox()).toEqual(before.box);
      expect(await changedPixels(page, before.sidebar, await sidebarShot(page))).toBe(0);

      // The menu now opens from the keyboard, and Escape gives the focus back to its trigger.
      await page.keyboard.press('Enter');
      const menu = page.getByRole('menu');
      await menu.waitFor();
      expect(await page.evaluate(() => document.activeElement?.closest('[role=menu]') !== null)).toBe(true);
      await page.keyboard.press('Escape');
      await menu.waitFor({ state: 'detached' });
      // The focus goes back in the task after the panel has gone.
      await expect.poll(() => page.evaluate(() => document.activeElement?.getAttribute('aria-label'))).toBe('More');
    } finally {
      await context.close();
    }
  });

  it('keep a press made before they arrive: the menu or the popover opens as they come', async () => {
    for (const [trigger, opened] of [
      [{ name: 'More' }, 'menu'],
      [{ name: /^Filter and sort/ }, 'dialog'],
    ] as const) {
      const { context, page, release } = await openWithOverlaysHeld();
      try {
        const button = page.getByRole('button', trigger);
        expect(await button.getAttribute('aria-haspopup')).toBeNull();
        await button.click();
        release();
        await page.getByRole(opened).waitFor();
        expect(await button.getAttribute('aria-expanded')).toBe('true');
        await page.keyboard.press('Escape');
        await page.getByRole(opened).waitFor({ state: 'detached' });
      } finally {
        await context.close();
      }
    }
  });

  it('keep a right-click on a row made before they arrive: its menu opens where it was pressed', async () => {
    const { context, page, release } = await openWithOverlaysHeld();
    try {
      const row = page.locator('[data-list-row]').nth(1);
      const box = (await row.boundingBox())!;
      const at = { x: box.x + 40, y: box.y + box.height / 2 };
      await page.mouse.click(at.x, at.y, { button: 'right' });
      release();
      const menu = page.getByRole('menu');
      await menu.waitFor();
      const placed = (await menu.boundingBox())!;
      // The menu stands off the point by a couple of pixels, as it does when opened at once.
      expect(Math.abs(placed.x - at.x)).toBeLessThanOrEqual(4);
      expect(Math.abs(placed.y - at.y)).toBeLessThanOrEqual(4);
      await page.keyboard.press('Escape');
      await menu.waitFor({ state: 'detached' });
    } finally {
      await context.close();
    }
  });

  it('then name a control on keyboard focus and open the filter and a row’s menu from the keyboard', async () => {
    const { context, page, release } = await openWithOverlaysHeld();
    try {
      release();
      const filter = page.getByRole('button', { name: /^Filter and sort/ });
      await expect.poll(() => filter.getAttribute('aria-haspopup')).toBe('dialog');

      await page.getByRole('button', { name: 'Join the community' }).focus();
      await expect.poll(() => page.getByRole('tooltip').textContent()).toBe('Join our community on Fluxer');

      await filter.focus();
      await page.keyboard.press('Enter');
      await page.getByRole('dialog').waitFor();
      await page.keyboard.press('Escape');
      await page.getByRole('dialog').waitFor({ state: 'detached' });
      await expect.poll(() => page.evaluate(() => document.activeElement?.getAttribute('aria-label') ?? '')).toMatch(/^Filter and sort/);

      const row = page.locator('[data-list-row]').first();
      await row.click({ button: 'right' });
      await page.getByRole('menu').waitFor();
      await page.keyboard.press('ArrowDown');
      expect(await page.evaluate(() => document.activeElement?.getAttribute('role'))).toBe('menuitem');
      await page.keyboard.press('Escape');
      await page.getByRole('menu').waitFor({ state: 'detached' });
    } finally {
      await context.close();
    }
  });
});
