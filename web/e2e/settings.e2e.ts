import path from 'node:path';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { ARTIFACTS_DIR, serveBuiltPage } from './browser';
import { pagePerFile } from './page-per-file';

// The settings screen against the browser mock: the navigation over the sidebar driven by
// keyboard alone, screenshot mode's shorter list, every pane in both looks, and macOS.
const served = serveBuiltPage();
// Reduced motion: the fades and colour changes are settled in every screenshot.
const shared = pagePerFile(served, { timezoneId: 'UTC', locale: 'en-GB', reducedMotion: 'reduce' });

const ALL_PANES = [
  'General',
  'Appearance',
  'Library background',
  'Game and tools',
  'Graphics',
  'Shaders and launch',
  'Controllers',
  'Mods',
  'Network',
  'Storage',
  'Developer',
  'About',
];
const PRIVATE = new Set(['Game and tools', 'Graphics', 'Shaders and launch', 'Network', 'Storage']);

async function openSettings(query: string, theme: 'light' | 'dark' = 'dark', height = 800) {
  const { page, errors } = await shared.open(`/${query}`, {
    viewport: { width: 1280, height },
    storage: { 'kelvoranth.theme': theme },
    waitUntil: 'networkidle',
  });
  await page.locator('[data-list-row]').first().waitFor();
  await page.getByRole('navigation', { name: 'Pages' }).getByRole('button', { name: 'Settings' }).click();
  await nav(page).waitFor();
  return { page, errors };
}

const nav = (page: Page) => page.getByRole('navigation', { name: 'Settings sections' });
const navLabels = (page: Page) => nav(page).locator('button[data-pane]').allInnerTexts();
const title = (page: Page) => page.locator('#settings-section-title').innerText();
const focusedText = (page: Page) => page.evaluate(() => document.activeElement?.textContent ?? '');

describe('settings navigation', () => {
  it('opens every pane from the keyboard, one tab stop for the list, arrows between the panes', async () => {
    const { page, errors } = await openSettings('?lang=en');
    expect(await navLabels(page)).toEqual(ALL_PANES);
    expect(await title(page)).toBe('General');
    // The list under the navigation cannot be reached while it is faded out.
    expect(await page.locator('[data-list-row]').first().evaluate((row) => row.closest('[inert]') !== null)).toBe(true);
    // Only the shown pane's button is in the tab order.
    expect(await nav(page).locator('button[tabindex="0"]').allInnerTexts()).toEqual(['General']);
    await nav(page).locator('button[tabindex="0"]').focus();
    for (const label of ALL_PANES.slice(1)) {
      await page.keyboard.press('ArrowDown');
      expect(await focusedText(page)).toBe(label);
      await page.keyboard.press('Enter');
      expect(await title(page)).toBe(label);
      expect(await nav(page).locator('[aria-current="true"]').innerText()).toBe(label);
      expect(await nav(page).locator('button[tabindex="0"]').innerText()).toBe(label);
    }
    // Down at the end wraps to the top; Up wraps back; End and Home jump.
    await page.keyboard.press('ArrowDown');
    expect(await focusedText(page)).toBe('General');
    await page.keyboard.press('ArrowUp');
    expect(await focusedText(page)).toBe('About');
    await page.keyboard.press('Home');
    expect(await focusedText(page)).toBe('General');
    await page.keyboard.press('End');
    expect(await focusedText(page)).toBe('About');
    // Every button names the pane area it controls, which exists.
    const controls = await nav(page).locator('button[data-pane]').evaluateAll((buttons) => buttons.map((b) => b.getAttribute('aria-controls')));
    expect(new Set(controls)).toEqual(new Set(['settings-pane']));
    expect(await page.locator('#settings-pane').count()).toBe(1);
    // The caption under the list names the brand and version.
    expect(await nav(page).locator('p').innerText()).toMatch(/^\S.* \d+\.\d+/);
    expect(errors).toEqual([]);
  });

  it('shows a new pane from its top, and keeps the pane across a trip to the library', async () => {
    const { page } = await openSettings('?lang=en', 'dark', 520);
    // General is longer than this short window.
    const pane = page.locator('#settings-pane');
    await pane.evaluate((element) => (element.scrollTop = element.scrollHeight));
    expect(await pane.evaluate((element) => element.scrollTop)).toBeGreaterThan(0);
    await nav(page).getByRole('button', { name: 'About' }).click();
    expect(await title(page)).toBe('About');
    expect(await pane.evaluate((element) => element.scrollTop)).toBe(0);

    await page.getByRole('navigation', { name: 'Pages' }).getByRole('button', { name: 'Builds' }).click();
    await nav(page).waitFor({ state: 'detached' });
    expect(await page.locator('[data-list-row]').first().evaluate((row) => row.closest('[inert]') === null)).toBe(true);
    await page.getByRole('navigation', { name: 'Pages' }).getByRole('button', { name: 'Settings' }).click();
    expect(await title(page)).toBe('About');
  });

  it('drops the private panes in screenshot mode and brings them back after it', async () => {
    const { page } = await openSettings('?lang=en');
    await page.getByRole('switch', { name: 'Screenshot mode' }).click();
    expect(await navLabels(page)).toEqual(ALL_PANES.filter((label) => !PRIVATE.has(label)));
    expect(await title(page)).toBe('General');
    await expect(page.getByText('The other settings are hidden in Screenshot mode.').isVisible()).resolves.toBe(true);
    await page.screenshot({ path: path.join(ARTIFACTS_DIR, 'settings-screenshot-mode.png') });
    // The mods pane leaves its folder path out of pictures.
    await nav(page).getByRole('button', { name: 'Mods' }).click();
    await page.getByRole('button', { name: 'Open folder' }).waitFor();
    expect(await page.locator('#settings-pane .font-mono.break-all').count()).toBe(0);
    await nav(page).getByRole('button', { name: 'General' }).click();
    await page.getByRole('switch', { name: 'Screenshot mode' }).click();
    expect(await navLabels(page)).toEqual(ALL_PANES);
  });
});

describe('general pane', () => {
  it('picks a language from the keyboard and shows what the back end stored', async () => {
    const { page } = await openSettings('?lang=en');
    const language = page.getByRole('combobox', { name: 'Language' });
    await language.focus();
    await page.keyboard.press('Enter');
    await page.getByRole('option', { name: 'Deutsch' }).waitFor();
    await page.getByRole('option', { name: 'Deutsch' }).focus();
    await page.keyboard.press('Enter');
    // The choice shows once the back end's answer arrives with the next snapshot.
    await page.waitForFunction(() => document.querySelector('#settings-pane [role=combobox]')?.textContent === 'Deutsch');
    expect(await page.evaluate(() => document.documentElement.lang)).toBe('de');
  });
});

describe('network pane', () => {
  it('refuses a proxy with a password and saves a plain one', async () => {
    const { page } = await openSettings('?lang=en');
    await nav(page).getByRole('button', { name: 'Network' }).click();
    const field = page.getByRole('textbox', { name: 'HTTP proxy' });
    const save = page.getByRole('button', { name: 'Save' });
    await field.fill('http://me:secret@127.0.0.1:7890');
    await page.getByText('Enter an HTTP proxy URL with a host and port.').waitFor();
    expect(await save.isDisabled()).toBe(true);
    await field.fill('http://127.0.0.1:7890/');
    expect(await page.getByText('Enter an HTTP proxy URL with a host and port.').count()).toBe(0);
    await field.press('Enter');
    // The mock stores it; the saved value comes back with the next snapshot and Save rests.
    await page.waitForFunction(() => (document.querySelector('#settings-pane button[type=submit]') as HTMLButtonElement | null)?.disabled === true);
    expect(await field.inputValue()).toBe('http://127.0.0.1:7890/');
  });
});

describe('settings panes in both looks', () => {
  it.each(['dark', 'light'] as const)('every pane in %s', async (theme) => {
    const { page, errors } = await openSettings('?lang=en', theme);
    for (const [index, label] of ALL_PANES.entries()) {
      await nav(page).getByRole('button', { name: label, exact: true }).click();
      expect(await title(page)).toBe(label);
      const name = label.toLowerCase().replace(/[^a-z]+/g, '-');
      await page.screenshot({ path: path.join(ARTIFACTS_DIR, `settings-${String(index + 1).padStart(2, '0')}-${name}-${theme}.png`) });
    }
    expect(errors).toEqual([]);
  });
});

describe('settings on macOS', () => {
  it('offers no Mods pane without a mods folder and shows the graphics pane', async () => {
    const { page, errors } = await openSettings('?lang=en&platform=macos');
    expect(await navLabels(page)).toEqual(ALL_PANES.filter((label) => label !== 'Mods'));
    await nav(page).getByRole('button', { name: 'Graphics', exact: true }).click();
    await page.screenshot({ path: path.join(ARTIFACTS_DIR, 'settings-macos-graphics.png') });
    await nav(page).getByRole('button', { name: 'General', exact: true }).click();
    await page.screenshot({ path: path.join(ARTIFACTS_DIR, 'settings-macos-general.png') });
    expect(errors).toEqual([]);
  });
});
