import path from 'node:path';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { ARTIFACTS_DIR, serveBuiltPage } from './browser';
import { showLibraryTabBody } from './keyboard';
import { pagePerFile } from './page-per-file';

// The selected project's tab bodies against the browser mock: every tab in the
// light and dark looks, the keyboard path through each, and what a control sends.
const served = serveBuiltPage();

const TABS = [
  ['overview', 'Overview'],
  ['graphics', 'Graphics'],
  ['launch', 'Launch options'],
  ['changes', 'Changes'],
  ['notes', 'Notes'],
] as const;

// One context and page for every case (each case loads the page afresh in it): all share the
// time zone and the language.
const shared = pagePerFile(served, { viewport: { width: 1360, height: 1800 }, timezoneId: 'UTC', locale: 'en-GB' });

// Tall enough that a whole tab fits below the frame's top bar in one screenshot.
async function openLibrary(query: string, look: 'light' | 'dark', height = 1800) {
  const { page } = await shared.open(`/${query}`, {
    viewport: { width: 1360, height },
    storage: { 'kelvoranth.themes': JSON.stringify({ active: look, custom: [] }) },
    waitUntil: 'networkidle',
  });
  await page.getByRole('tablist').waitFor();
  return { page };
}

async function showTab(page: Page, name: string) {
  const panel = await showLibraryTabBody(page, name);
  await panel.scrollIntoViewIfNeeded();
  return panel;
}

type Sent = { command: string; type?: string }[];
const sentTypes = (page: Page) =>
  page.evaluate(() => ((window as unknown as { __kelvoranthMockSent: Sent }).__kelvoranthMockSent ?? []).map((c) => c.type ?? c.command));

describe('tab bodies', () => {
  it.each(['light', 'dark'] as const)('each tab in the %s look', async (look) => {
    const { page } = await openLibrary('?select=example-two/bravo', look);
    expect(await page.evaluate(() => document.documentElement.dataset.theme)).toBe(look);
    for (const [id, name] of TABS) {
      const panel = await showTab(page, name);
      await panel.screenshot({ path: path.join(ARTIFACTS_DIR, `tabs-${id}-${look}.png`) });
    }
  }, 120_000);

  it.each(['light', 'dark'] as const)("the offered update's card, opened, in the %s look", async (look) => {
    const { page } = await openLibrary('?select=example-five/echo', look);
    const panel = await showTab(page, 'Overview');
    await panel.getByRole('button', { name: /What's new/ }).click();
    await panel.getByRole('list', { name: 'Commits' }).waitFor();
    await panel.screenshot({ path: path.join(ARTIFACTS_DIR, `tabs-whats-new-${look}.png`) });
  }, 60_000);
});

describe('keyboard', () => {
  it('reaches every control of each tab with Tab, each showing the focus ring', async () => {
    const { page } = await openLibrary('?select=example-two/bravo', 'dark');
    for (const [, name] of TABS) {
      await showTab(page, name);
      const tab = page.getByRole('tab', { name, exact: true });
      await tab.focus();
      const controls = await page.evaluate(() => {
        const panel = document.querySelector('#library-tab-panel')!;
        const focusable = panel.querySelectorAll<HTMLElement>('button, input, textarea, select, a[href], [tabindex]');
        return [...focusable].filter((el) => el.tabIndex >= 0 && !el.hasAttribute('disabled') && el.getClientRects().length > 0).length;
      });
      const reached: { inside: boolean; ring: boolean }[] = [];
      // Past the strip into the panel, then once more than there are controls.
      for (let press = 0; press < controls + 8; press += 1) {
        await page.keyboard.press('Tab');
        reached.push(
          await page.evaluate(() => {
            const active = document.activeElement as HTMLElement | null;
            const inside = !!active?.closest('#library-tab-panel');
            const style = active ? getComputedStyle(active) : null;
            return { inside, ring: !!style && style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) > 0 };
          }),
        );
      }
      if (name === 'Graphics') {
        await page.locator('#library-tab-panel [role=switch]').first().focus();
        await page.keyboard.press('Shift+Tab');
        await page.keyboard.press('Tab');
        await page.locator('#library-tab-panel').screenshot({ path: path.join(ARTIFACTS_DIR, 'tabs-focus-ring.png') });
      }
      const inside = reached.filter((step) => step.inside);
      expect(inside.length, name).toBeGreaterThanOrEqual(controls);
      expect(inside.every((step) => step.ring), name).toBe(true);
    }
  }, 120_000);
});

describe('controls', () => {
  it('sends what the player changes and shows the new snapshot', async () => {
    const { page } = await openLibrary('?select=example-two/bravo', 'light');
    let panel = await showTab(page, 'Graphics');
    const defaults = panel.getByRole('switch', { name: 'Use my default graphics' });
    await expect.poll(() => defaults.getAttribute('aria-checked')).toBe('true');
    await panel.getByRole('radio', { name: 'Best quality' }).click();
    await expect.poll(() => defaults.getAttribute('aria-checked')).toBe('false');
    expect(await panel.getByRole('radio', { name: 'Best quality' }).getAttribute('aria-checked')).toBe('true');
    expect(await sentTypes(page)).toContain('set_project_graphics');

    panel = await showTab(page, 'Notes');
    await panel.getByRole('textbox', { name: 'Notes' }).fill('Smooth in the first area.');
    await expect.poll(() => sentTypes(page)).toContain('set_project_notes');
    // The notes come back in the snapshot: another tab and back still shows them.
    await showTab(page, 'Changes');
    panel = await showTab(page, 'Notes');
    expect(await panel.getByRole('textbox', { name: 'Notes' }).inputValue()).toBe('Smooth in the first area.');

    panel = await showTab(page, 'Launch options');
    const addon = panel.getByRole('switch', { name: 'Turn Example HD textures on or off' });
    await addon.click();
    const dialog = page.getByRole('dialog', { name: 'Turn on Example HD textures?' });
    await dialog.getByRole('button', { name: 'Turn on' }).click();
    await expect.poll(() => addon.getAttribute('aria-checked')).toBe('true');
    await panel.getByText('On: the project is on its kelvoranth/example-hd-textures branch.').waitFor();
  }, 60_000);
});
