import { mkdir, writeFile } from 'node:fs/promises';
import path from 'node:path';
import type { Locator, Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { ARTIFACTS_DIR, serveBuiltPage } from './browser';
import { changedPixels } from './pixels';

// The page under the system's forced colours (a high-contrast theme), as Chromium emulates
// them: a control whose state was told by its fill alone tells it in the system's colours,
// so its two states look different. A picture of the library and of every settings pane is
// kept under artifacts/forced-colors.
const served = serveBuiltPage();
const SHOTS = path.join(ARTIFACTS_DIR, 'forced-colors');

async function openForced(query: string): Promise<Page> {
  const context = await served.browser.newContext({
    viewport: { width: 1280, height: 800 },
    timezoneId: 'UTC',
    locale: 'en-GB',
    forcedColors: 'active',
    reducedMotion: 'reduce',
  });
  const page = await context.newPage();
  await page.goto(`${served.server.origin}/${query}`, { waitUntil: 'networkidle' });
  await page.locator('[data-list-row]').first().waitFor();
  return page;
}

const shot = (locator: Locator) => locator.screenshot({ animations: 'disabled', caret: 'hide' });

/**
 * The pixels of an element that change when it goes from one state to the other (the pointer
 * kept off it). The new state reaches the page with the next snapshot, a moment after the
 * click: `shown` waits until the page says it holds it, so the picture after is of that state.
 */
async function stateChange(page: Page, element: Locator, change: () => Promise<void>, shown: () => Promise<unknown>): Promise<number> {
  await page.mouse.move(0, 0);
  const before = await shot(element);
  await change();
  await shown();
  await page.mouse.move(0, 0);
  return changedPixels(page, before, await shot(element));
}

describe('forced colours', () => {
  it('tell a switch’s states, the chosen option and the selected row apart, and keep the hero’s More button drawn', async () => {
    const page = await openForced('?select=example-two/bravo');
    try {
      await mkdir(SHOTS, { recursive: true });
      await page.mouse.move(0, 0);
      await writeFile(path.join(SHOTS, 'library.png'), await page.screenshot());
      // The More button over the picture has a face and an edge of its own.
      const more = page.getByRole('button', { name: 'More', exact: true }).first();
      expect(await more.evaluate((button) => [getComputedStyle(button).borderTopStyle, getComputedStyle(button).backgroundColor])).not.toEqual(['none', 'rgba(0, 0, 0, 0)']);

      // The selected row against the same row unselected.
      const row = page.locator('[data-repo="example-one/alpha"]');
      const rowSelected = () => expect.poll(() => row.getAttribute('aria-current')).toBe('true');
      expect(await stateChange(page, row, () => row.click(), rowSelected)).toBeGreaterThan(200);

      // Link and Build ZIP in the import dialog.
      await page.locator('[data-testid=sidebar] button:has(svg.lucide-folder-plus)').click();
      const link = page.getByRole('dialog').getByRole('radio', { name: 'Link' });
      const zip = page.getByRole('dialog').getByRole('radio', { name: 'Build ZIP' });
      const linkLeft = () => expect.poll(() => link.getAttribute('aria-checked')).toBe('false');
      expect(await stateChange(page, link, () => zip.click(), linkLeft)).toBeGreaterThan(100);
      await page.keyboard.press('Escape');

      await page.getByRole('navigation', { name: 'Pages' }).getByRole('button', { name: 'Settings' }).click();
      const panes = page.locator('button[data-pane]');
      await panes.first().waitFor();
      const names = await panes.evaluateAll((buttons) => buttons.map((button) => button.getAttribute('data-pane')!));
      for (const name of names) {
        await page.locator(`button[data-pane=${name}]`).click();
        await page.locator('#settings-pane').waitFor();
        await page.mouse.move(0, 0);
        await writeFile(path.join(SHOTS, `settings-${name}.png`), await page.screenshot());
      }

      // A switch, off and on: its own pixels change, not only its thumb's place.
      await page.locator('button[data-pane=general]').click();
      const toggle = page.locator('#settings-pane [role=switch]').first();
      const wasOn = await toggle.getAttribute('data-state');
      const toggled = () => expect.poll(() => toggle.getAttribute('data-state')).not.toBe(wasOn);
      expect(await stateChange(page, toggle, () => toggle.click(), toggled)).toBeGreaterThan(100);
    } finally {
      await page.context().close();
    }
  });
});
