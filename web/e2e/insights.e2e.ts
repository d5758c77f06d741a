import path from 'node:path';
import type { BrowserContext, Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { ARTIFACTS_DIR, serveBuiltPage } from './browser';
import { pagePerFile } from './page-per-file';
import { chooseOption, showLibraryTab } from './keyboard';

// The play report, the community figures, the share dialog and the Mods view against the
// browser mock, in the light and dark looks. Links to the code host never leave the
// machine: they are answered here.
const served = serveBuiltPage();

const LOOKS = ['light', 'dark'] as const;
type Look = (typeof LOOKS)[number];
const PROJECT = 'example-two/bravo';

const shared = pagePerFile(served, { viewport: { width: 1360, height: 1400 }, timezoneId: 'UTC', locale: 'en-GB' }, (context) =>
  context.route('https://github.com/**', (route) => route.fulfill({ contentType: 'text/html', body: '<title>issue form</title>' })),
);

async function open(query: string, look: Look, height = 1400): Promise<{ context: BrowserContext; page: Page }> {
  const page = await shared.start({ viewport: { width: 1360, height }, storage: { 'kelvoranth.themes': JSON.stringify({ active: look, custom: [] }) } });
  await page.goto(`${served.server.origin}/${query}`, { waitUntil: 'networkidle' });
  return { context: shared.context, page };
}

const showTab = showLibraryTab;

const shot = (name: string) => ({ path: path.join(ARTIFACTS_DIR, `${name}.png`) });

describe('play report', () => {
  it.each(LOOKS)('ends the Activity tab, the newest session open, in the %s look', async (look) => {
    const { page } = await open(`?select=${PROJECT}`, look, 2600);
    await showTab(page, 'Activity');
    const report = page.getByRole('region', { name: 'Recent sessions' });
    await report.waitFor();
    const cards = report.getByTestId('session-card');
    expect(await cards.count()).toBe(3);
    expect(await cards.first().getByRole('button', { name: 'Hide details' }).count()).toBe(1);
    // The oldest session ran another commit, so the newest is compared with it.
    const compare = report.getByRole('table');
    expect(await compare.getByRole('row').first().innerText()).toMatch(/Measure\s+Last build\s+This build/);
    expect(await compare.innerText()).toContain('How it ended');
    await report.screenshot(shot(`insights-report-${look}`));
  }, 60_000);
});

describe('community benchmarks', () => {
  it.each(LOOKS)('the Your PC panel with the community figures in the %s look', async (look) => {
    const { page } = await open(`?select=${PROJECT}`, look, 2000);
    const panel = page.getByRole('heading', { name: 'Your PC', exact: true }).first().locator('xpath=ancestor::section[1]');
    const strip = panel.getByTestId('community-strip');
    await strip.waitFor();
    expect(await panel.innerText()).toContain('About 60 FPS on cards like yours');
    expect(await panel.innerText()).toContain("From the author's report and players' sessions · Enough data");
    const before = await strip.innerText();
    await chooseOption(page, panel.getByRole('combobox', { name: 'Other cards' }), 'RTX 3060 class');
    await expect.poll(() => strip.innerText()).not.toBe(before);
    expect(await panel.innerText()).toContain('About 53 FPS on cards like yours');
    // From the keyboard: the column settles after the scroll that brings the panel in, and a pointer
    // press could land beside the button.
    await panel.getByRole('button', { name: 'Details' }).focus();
    await page.keyboard.press('Enter');
    const section = panel.getByTestId('community-section');
    expect(await section.innerText()).toContain('Published from 2 players; full results need 5 players on 3 PCs.');
    expect(await panel.innerText()).toContain('Updated 2026-01-01');
    await panel.screenshot(shot(`insights-community-${look}`));
  }, 60_000);

  it('leaves the verdict to the author while the aggregate is missing', async () => {
    const { page } = await open(`?select=${PROJECT}&bench=missing`, 'dark', 2000);
    const panel = page.getByRole('heading', { name: 'Your PC', exact: true }).first().locator('xpath=ancestor::section[1]');
    // From the keyboard: the column settles after the scroll that brings the panel in, and a pointer
    // press could land beside the button.
    await panel.getByRole('button', { name: 'Details' }).focus();
    await page.keyboard.press('Enter');
    await panel.getByTestId('community-section').waitFor();
    expect(await panel.getByTestId('community-strip').count()).toBe(0);
    expect(await panel.innerText()).toContain('No frame rate shared yet by players with a card like yours');
    expect(await panel.innerText()).toContain("From the author's report");
    expect(await panel.innerText()).not.toContain('Updated');
    await panel.screenshot(shot('insights-community-missing'));
  }, 60_000);
});

describe('share dialog', () => {
  it.each(LOOKS)('shows the text, opens the issue form and fills the clipboard, in the %s look', async (look) => {
    const { context, page } = await open(`?select=${PROJECT}`, look, 1100);
    await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: served.server.origin });
    await showTab(page, 'Activity');
    await page.getByRole('button', { name: 'Share this session…' }).first().click();
    const dialog = page.getByRole('dialog', { name: 'Share this session' });
    const payload = dialog.getByTestId('share-payload');
    await expect.poll(() => payload.innerText()).toContain('"v": 1');
    // The log's readiness can arrive after the payload: wait for it rather than read it once.
    await expect.poll(() => dialog.getByRole('checkbox', { name: /Also save my log/ }).isEnabled()).toBe(true);
    await page.waitForFunction(() => getComputedStyle(document.querySelector('[role=dialog]')!).opacity === '1');
    await page.screenshot(shot(`insights-share-${look}`));

    const opened = context.waitForEvent('page');
    await dialog.getByRole('button', { name: 'Open on GitHub' }).click();
    const tab = await opened;
    await tab.waitForLoadState();
    expect(tab.url()).toMatch(/^https:\/\/github\.com\/brannimore\/benchmarks\/issues\/new\?/);
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    expect(JSON.parse(copied)).toMatchObject({ v: 1, p: PROJECT, log: false });
    await page.getByText('The issue form is open in your browser, and the text is on your clipboard.').waitFor();
  }, 60_000);

  it('saves the log first when asked to, and shows where', async () => {
    const { context, page } = await open(`?select=${PROJECT}`, 'light', 1100);
    await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: served.server.origin });
    await showTab(page, 'Activity');
    await page.getByRole('button', { name: 'Share this session…' }).first().click();
    const dialog = page.getByRole('dialog', { name: 'Share this session' });
    await dialog.getByRole('checkbox', { name: /Also save my log/ }).check();
    await expect.poll(() => dialog.getByTestId('share-payload').innerText()).toContain('"log": true');
    const opened = context.waitForEvent('page');
    await dialog.getByRole('button', { name: 'Open on GitHub' }).click();
    await opened;
    await dialog.getByText('Log saved. Drag it into the issue:').waitFor();
    expect(await dialog.innerText()).toMatch(/session\.log/);
    expect(await dialog.getByRole('button', { name: 'Close' }).count()).toBeGreaterThan(0);
    await page.screenshot(shot('insights-share-log'));
  }, 60_000);
});

describe('mods view', () => {
  async function openMods(query: string, look: Look) {
    const opened = await open(query, look, 1000);
    await opened.page.getByRole('button', { name: 'Mods', exact: true }).click();
    return opened;
  }

  it.each(LOOKS)('the sample catalogue as six cards in the %s look', async (look) => {
    const { context, page } = await openMods('?catalog=sample', look);
    const cards = page.getByTestId('mod-card');
    await expect.poll(() => cards.count(), { timeout: 10_000 }).toBe(6);
    expect(await page.getByRole('button', { name: 'Check for new mods' }).isEnabled()).toBe(true);
    // The launcher's own entries say what loads them; the outside feed's do not.
    expect(await cards.nth(0).innerText()).toContain('Works with');
    expect(await cards.nth(5).innerText()).not.toContain('Works with');
    await page.screenshot(shot(`insights-mods-${look}`));

    const tab = context.waitForEvent('page');
    await cards.first().getByRole('button', { name: 'Open page' }).click();
    expect((await tab).url()).toBe('https://github.com/example-mods/fps-overlay');
  }, 60_000);

  it('offers a retry when the catalogue cannot be loaded', async () => {
    const { page } = await openMods('?catalog=offline', 'dark');
    await page.getByRole('alert').filter({ hasText: 'Check your connection, then try again.' }).waitFor();
    expect(await page.getByRole('button', { name: 'Try again' }).isEnabled()).toBe(true);
    await page.screenshot(shot('insights-mods-offline'));
  }, 60_000);
});
