import path from 'node:path';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { ARTIFACTS_DIR, serveBuiltPage } from './browser';
import { chooseOption } from './keyboard';
import { pagePerFile } from './page-per-file';

// The Game and tools, Shaders and launch and Storage panes against the browser mock:
// how they look in both built-in looks, and what their controls send.
const served = serveBuiltPage();
const shared = pagePerFile(served, { locale: 'en-GB' });

type Sent = { type: string; [field: string]: unknown };

async function openSettings(query: string, look: 'dark' | 'light' = 'dark'): Promise<Page> {
  const { page } = await shared.open(`/${query}`, {
    viewport: { width: 1280, height: 1300 },
    storage: { 'kelvoranth.themes': JSON.stringify({ active: look, custom: [] }) },
    waitUntil: 'networkidle',
  });
  await page.getByRole('button', { name: 'Settings', exact: true }).click();
  return page;
}

async function showPane(page: Page, label: string): Promise<void> {
  await page.getByRole('navigation', { name: 'Settings sections' }).getByRole('button', { name: label, exact: true }).click();
  await page.locator('#settings-section-title', { hasText: label }).waitFor();
}

const sentActions = (page: Page) => page.evaluate(() => (window as unknown as { __kelvoranthMockActions: Sent[] }).__kelvoranthMockActions);

async function sentOf(page: Page, type: string): Promise<Sent[]> {
  return (await sentActions(page)).filter((action) => action.type === type);
}

async function waitForSent(page: Page, type: string, count: number): Promise<Sent[]> {
  await page.waitForFunction(
    ([wanted, n]) =>
      (window as unknown as { __kelvoranthMockActions: Sent[] }).__kelvoranthMockActions.filter((action) => action.type === wanted)
        .length >= (n as number),
    [type, count] as const,
  );
  return sentOf(page, type);
}

describe('the panes in both looks', () => {
  it.each(['dark', 'light'] as const)('%s: Game and tools, Shaders and launch, Storage', async (look) => {
    const page = await openSettings('?platform=linux', look);
    expect(await page.evaluate(() => document.documentElement.dataset.theme)).toBe(look);

    await showPane(page, 'Game and tools');
    await page.getByRole('heading', { name: 'Windows builds on this PC' }).waitFor();
    expect(await page.getByRole('radiogroup', { name: 'Runner' }).getByRole('radio').allInnerTexts()).toEqual(['None', 'Wine']);
    await page.screenshot({ path: path.join(ARTIFACTS_DIR, `settings-game-${look}.png`) });

    await showPane(page, 'Shaders and launch');
    await page.getByRole('switch', { name: 'Play when the launcher opens' }).waitFor();
    await page.screenshot({ path: path.join(ARTIFACTS_DIR, `settings-launch-${look}.png`) });

    await showPane(page, 'Storage');
    await page.getByText(/^Kelvoranth uses /).waitFor();
    await page.getByRole('button', { name: /^Clear shader cache/ }).first().click();
    await page.getByRole('button', { name: 'Confirm' }).waitFor();
    await page.screenshot({ path: path.join(ARTIFACTS_DIR, `settings-storage-${look}.png`), fullPage: true });
    // The whole Storage pane, scrolled to its disk-space group.
    await page.getByRole('heading', { name: 'Disk space' }).scrollIntoViewIfNeeded();
    await page.screenshot({ path: path.join(ARTIFACTS_DIR, `settings-disk-${look}.png`) });
  });
});

describe('what the panes send', () => {
  it('macOS: every runner control sends the whole six-field choice', async () => {
    const page = await openSettings('?platform=macos');
    await showPane(page, 'Game and tools');
    await page.getByRole('radio', { name: 'Wine or Game Porting Toolkit' }).click();
    const [toWine] = await waitForSent(page, 'set_mac_runner', 1);
    expect(toWine).toEqual({
      type: 'set_mac_runner',
      runner: { kind: 'wine', bottle: '', wine: '', prefix: '', metalfx: false, streamline_dir: '' },
    });
    await page.getByText('Prefix folder').waitFor();

    await page.getByRole('radio', { name: 'CrossOver' }).click();
    await chooseOption(page, page.getByRole('combobox', { name: 'Bottle' }), 'Example Bottle');
    const sent = await waitForSent(page, 'set_mac_runner', 3);
    expect(sent.map((action) => Object.keys(action.runner as object).sort())).toEqual(
      Array(3).fill(['bottle', 'kind', 'metalfx', 'prefix', 'streamline_dir', 'wine']),
    );
    expect(sent[2]?.runner).toEqual({ kind: 'crossover', bottle: 'Example Bottle', wine: '', prefix: '', metalfx: false, streamline_dir: '' });
    await page.getByRole('combobox', { name: 'Bottle' }).filter({ hasText: 'Example Bottle' }).waitFor();
    await page.screenshot({ path: path.join(ARTIFACTS_DIR, 'settings-game-macos.png') });

    await showPane(page, 'Graphics');
    const metalfx = page.getByRole('switch', { name: 'DLSS through MetalFX' });
    expect(await metalfx.isEnabled()).toBe(true);
    await metalfx.click();
    const [, , , withMetalFx] = await waitForSent(page, 'set_mac_runner', 4);
    expect(withMetalFx?.runner).toEqual({ kind: 'crossover', bottle: 'Example Bottle', wine: '', prefix: '', metalfx: true, streamline_dir: '' });
    await page.getByText("NVIDIA's Streamline files").waitFor();
  });

  it('Linux: no MetalFX rows; the game folder, Find and the launch defaults send their actions', async () => {
    const page = await openSettings('?platform=linux');
    await showPane(page, 'Graphics');
    expect(await page.getByRole('switch', { name: 'DLSS through MetalFX' }).count()).toBe(0);

    await showPane(page, 'Game and tools');
    await page.getByRole('textbox', { name: 'Game folder' }).fill('/home/example/Games/Other');
    await page.getByRole('button', { name: 'Find' }).click();
    expect(await waitForSent(page, 'set_game_dir', 1)).toEqual([{ type: 'set_game_dir', path: '/home/example/Games/Other' }]);
    await waitForSent(page, 'find_game_files', 1);

    await showPane(page, 'Shaders and launch');
    await page.getByRole('textbox', { name: 'Default launch arguments' }).fill('--strict ');
    await page.getByRole('switch', { name: 'Also build the GPU pipelines' }).click();
    const patches = (await waitForSent(page, 'set_settings', 2)).map((action) => action.patch);
    expect(patches).toEqual(expect.arrayContaining([{ launch_args: '--strict ' }, { warm_pipelines: false }]));
  });

  it('Storage: a clear button sends only on its second click, then scans again', async () => {
    const page = await openSettings('?platform=linux');
    await showPane(page, 'Storage');
    await page.getByText(/^Kelvoranth uses /).waitFor();
    const clearButtons = page.getByRole('button', { name: /^Clear (shader cache|previous build)/ });
    // An armed button reads Confirm, so the second click lands on the next clear button
    // and moves the arming there.
    await clearButtons.nth(0).click();
    await clearButtons.nth(0).click();
    expect(await page.getByRole('button', { name: 'Confirm' }).count()).toBe(1);
    expect(await sentOf(page, 'clear_previous')).toEqual([]);
    await page.getByRole('button', { name: 'Confirm' }).click();
    const cleared = await waitForSent(page, 'clear_cache', 1);
    expect(cleared).toHaveLength(1);
    expect(typeof cleared[0]?.repo).toBe('string');
    await page.getByText('Shader cache cleared').waitFor();
    await waitForSent(page, 'storage_scan', 2);
  });
});
