import path from 'node:path';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { ARTIFACTS_DIR, serveBuiltPage } from './browser';
import { pagePerFile } from './page-per-file';

// The dialogs against the browser mock: keyboard use, the blocking notice, the
// import dialog's refusals and offers, the first-run setup, and each dialog in the
// light and the dark look.
const served = serveBuiltPage();

type Look = 'dark' | 'light';

// One context and page for every case (each case loads the page afresh in it): all share the
// viewport, the time zone and the language.
const shared = pagePerFile(served, { viewport: { width: 1280, height: 800 }, timezoneId: 'UTC', locale: 'en-GB' });

async function openPage(query: string, look: Look = 'dark') {
  const { page, errors } = await shared.open(`/${query}`, { storage: { 'kelvoranth.themes': JSON.stringify({ active: look, custom: [] }) } });
  // The first snapshot has arrived once the sidebar lists the projects.
  await page.getByText('Example Alpha', { exact: true }).first().waitFor();
  return { page, errors };
}

const dialog = (page: Page, name: string | RegExp) => page.getByRole('dialog', { name });
const focusedName = (page: Page) =>
  page.evaluate(() => {
    const active = document.activeElement as HTMLElement | null;
    return active?.getAttribute('aria-label') ?? active?.textContent?.trim() ?? '';
  });
const sentTypes = (page: Page) =>
  page.evaluate(() => ((window as unknown as { __kelvoranthMockSent: { type?: string }[] }).__kelvoranthMockSent).map((c) => c.type).filter(Boolean));

async function shoot(page: Page, name: string) {
  // Let the opening motion settle before the picture is taken.
  // (endless ones, such as a spinner, never settle and are left alone).
  await page.waitForFunction(() =>
    document.getAnimations().every((animation) => animation.playState !== 'running' || animation.effect?.getComputedTiming().endTime === Infinity),
  );
  await page.screenshot({ path: path.join(ARTIFACTS_DIR, name) });
}

async function openImport(page: Page) {
  const button = page.getByRole('button', { name: 'Add a build' }).first();
  await button.click();
  await dialog(page, 'Import a project').waitFor();
  return button;
}

// Each case loads the whole page; on a shared machine that alone can take seconds.
const SLOW = { timeout: 60_000 };

describe('dialogs by keyboard', SLOW, () => {
  it('the unaccepted notice ignores Escape and outside clicks, and holds the focus', async () => {
    const { page, errors } = await openPage('?notice=0');
    const notice = dialog(page, 'Before you start');
    await notice.waitFor();
    await page.keyboard.press('Escape');
    await page.mouse.click(10, 10);
    await expect.poll(() => notice.isVisible()).toBe(true);
    expect(await notice.getByRole('button', { name: 'Close' }).count()).toBe(0);
    for (let step = 0; step < 6; step += 1) await page.keyboard.press('Tab');
    expect(await page.evaluate(() => document.activeElement?.closest('[role=dialog]') !== null)).toBe(true);
    await notice.getByRole('button', { name: 'I understand and agree' }).click();
    await expect.poll(() => notice.count()).toBe(0);
    expect(await sentTypes(page)).toContain('accept_notice');
    expect(errors).toEqual([]);
  });

  it('the import dialog focuses its link field and gives the focus back on Escape', async () => {
    const { page, errors } = await openPage('');
    const opener = page.getByRole('button', { name: 'Add a build' }).first();
    await opener.focus();
    await page.keyboard.press('Enter');
    await dialog(page, 'Import a project').waitFor();
    await expect.poll(() => focusedName(page)).toBe('Link to import');
    await page.keyboard.press('Escape');
    await expect.poll(() => dialog(page, 'Import a project').count()).toBe(0);
    await expect.poll(() => focusedName(page)).toBe('Add a build');
    expect(errors).toEqual([]);
  });
});

describe('the import dialog', SLOW, () => {
  it('refuses bad links inline with the back end’s sentences, never as a toast', async () => {
    const { page, errors } = await openPage('');
    await openImport(page);
    const field = page.getByRole('textbox', { name: 'Link to import' });
    const refusals: [string, string][] = [
      ['ftp://example.com/build.zip', 'Only http and https links can be downloaded.'],
      ['https://10.0.0.1/build.zip', 'That link points to this PC or a private network, which the launcher does not download from.'],
      ['http://localhost:8080/build.zip', 'That link points to this PC or a private network, which the launcher does not download from.'],
      ['ssh://-oProxyCommand=touch%20/tmp/x/owner/project.git', 'Only http and https links can be downloaded.'],
      ['file:///tmp/demo.git', 'Only http and https links can be downloaded.'],
    ];
    for (const [link, sentence] of refusals) {
      await field.fill(link);
      // Typing clears the last refusal before the next check.
      expect(await page.getByRole('alert').count()).toBe(0);
      await field.press('Enter');
      await expect.poll(() => page.getByRole('alert').textContent()).toBe(sentence);
    }
    expect(await dialog(page, 'Import a project').isVisible()).toBe(true);
    expect(await page.locator('[data-sonner-toast]').count()).toBe(0);
    expect(await sentTypes(page)).not.toContain('add_repo_link');
    expect(errors).toEqual([]);
  });

  it.each<Look>(['dark', 'light'])('shows a manifest’s three files with their reasons (%s)', async (look) => {
    const { page, errors } = await openPage('?probe=manifest', look);
    await openImport(page);
    const field = page.getByRole('textbox', { name: 'Link to import' });
    await field.fill('https://downloads.example.com/builds.json');
    await field.press('Enter');
    const files = page.getByRole('radiogroup', { name: 'Files at this link' }).getByRole('radio');
    await expect.poll(() => files.count()).toBe(3);
    const rows = await files.allTextContents();
    expect(rows[0]).toContain('Named for NVIDIA (nvidia)');
    expect(rows[1]).toContain('Has AMD files (amd_fidelityfx.dll)');
    expect(rows[2]).toContain('Comes with the build (a launcher or scripts)');
    expect(rows[0]).toContain('ZIP · 40 MB');
    expect(await files.nth(0).getAttribute('aria-checked')).toBe('true');
    await page.getByText('Picked for your NVIDIA graphics card.').waitFor();
    // Arrow keys move the pick; the other maker's file warns.
    await files.nth(0).focus();
    await page.keyboard.press('ArrowDown');
    expect(await files.nth(1).getAttribute('aria-checked')).toBe('true');
    await page.getByText("Made for AMD cards; this PC's card is NVIDIA.").waitFor();
    await shoot(page, `dialogs-import-offer-${look}.png`);
    expect(errors).toEqual([]);
  });

  it.each<Look>(['dark', 'light'])('asks responsibility before adding a Git link, then adds it (%s)', async (look) => {
    const { page, errors } = await openPage('', look);
    await openImport(page);
    await shoot(page, `dialogs-import-${look}.png`);
    const field = page.getByRole('textbox', { name: 'Link to import' });
    await field.fill('https://github.com/owner/project');
    await field.press('Enter');
    const question = dialog(page, 'Before you import this project');
    await question.waitFor();
    const proceed = question.getByRole('button', { name: 'Continue' });
    expect(await proceed.isDisabled()).toBe(true);
    await question.getByRole('checkbox').check();
    await shoot(page, `dialogs-responsibility-${look}.png`);
    await proceed.click();
    await page.getByText('Added to your library').waitFor();
    await expect.poll(() => dialog(page, 'Import a project').count()).toBe(0);
    expect(await sentTypes(page)).toEqual(expect.arrayContaining(['acknowledge', 'add_repo_link']));
    expect(errors).toEqual([]);
  });
});

describe('each dialog in both looks', SLOW, () => {
  it.each<Look>(['dark', 'light'])('the notice (%s)', async (look) => {
    const { page, errors } = await openPage('?notice=0', look);
    await dialog(page, 'Before you start').waitFor();
    await shoot(page, `dialogs-notice-${look}.png`);
    expect(errors).toEqual([]);
  });

  it.each<Look>(['dark', 'light'])('the first-run setup: Find searches, then the files are found (%s)', async (look) => {
    const { page, errors } = await openPage('?state=fresh&platform=linux', look);
    await page.getByRole('button', { name: /set up/i }).first().click();
    const setup = dialog(page, /Get ready to install/);
    await setup.waitFor();
    await setup.getByText(/Kelvoranth sets up Rust with rustup/).waitFor();
    await shoot(page, `dialogs-setup-${look}.png`);
    // The busy Find button is a passing state, covered by the dialog's unit tests; here the search is
    // asked for and its answer arrives.
    await setup.getByRole('button', { name: 'Find' }).click();
    await expect.poll(() => sentTypes(page)).toContain('find_game_files');
    await setup.getByText('Found in your game folder.').waitFor();
    await setup.getByRole('button', { name: 'Install tools' }).click();
    await setup.getByText('Git, Rust and the C++ build tools are ready.').waitFor();
    // Ready: Install goes on to the trust question for a project never installed.
    await setup.getByRole('button', { name: 'Install', exact: true }).click();
    const trust = dialog(page, 'Do you trust this project?');
    await trust.waitFor();
    await shoot(page, `dialogs-trust-${look}.png`);
    expect(errors).toEqual([]);
  });

  it.each<Look>(['dark', 'light'])('the move question (%s)', async (look) => {
    const { page, errors } = await openPage('?move', look);
    await dialog(page, 'Move your installed projects?').waitFor();
    await shoot(page, `dialogs-move-${look}.png`);
    await page.getByRole('button', { name: "Don't move" }).click();
    await expect.poll(() => dialog(page, 'Move your installed projects?').count()).toBe(0);
    expect(await sentTypes(page)).toContain('confirm_move');
    expect(errors).toEqual([]);
  });

  it.each<Look>(['dark', 'light'])('the import error (%s)', async (look) => {
    const { page, errors } = await openPage('?importerror', look);
    await dialog(page, "The build couldn't be imported").waitFor();
    await shoot(page, `dialogs-import-error-${look}.png`);
    expect(errors).toEqual([]);
  });

  it.each<Look>(['dark', 'light'])('the saves dialog after Play (%s)', async (look) => {
    const { page, errors } = await openPage('', look);
    await page.getByRole('button', { name: /^play$/i }).first().click();
    const saves = dialog(page, 'Choose a save');
    await saves.waitFor();
    await saves.getByRole('radio', { name: /Continue/ }).waitFor();
    await shoot(page, `dialogs-saves-${look}.png`);
    expect(errors).toEqual([]);
  });

  it.each<Look>(['dark', 'light'])('the uninstall confirmation from the hero’s menu (%s)', async (look) => {
    const { page, errors } = await openPage('', look);
    await page.getByRole('button', { name: 'More' }).first().click();
    await page.getByRole('menuitem', { name: 'Uninstall…' }).click();
    const confirm = dialog(page, /^Uninstall .+\?$/);
    await confirm.waitFor();
    await shoot(page, `dialogs-uninstall-${look}.png`);
    await confirm.getByRole('button', { name: 'Uninstall' }).click();
    await expect.poll(() => confirm.count()).toBe(0);
    expect(await sentTypes(page)).toContain('uninstall');
    expect(errors).toEqual([]);
  });

  it.each<Look>(['dark', 'light'])('the bulk install with its trust step (%s)', async (look) => {
    const { page, errors } = await openPage('', look);
    await page.getByText('Example Alpha', { exact: true }).first().click({ modifiers: ['Control'] });
    await page.getByText('Example Delta', { exact: true }).first().click({ modifiers: ['Control'] });
    await page.getByRole('toolbar', { name: 'Selected projects' }).getByRole('button', { name: 'Install', exact: true }).click();
    const bulk = dialog(page, 'Install these projects?');
    await bulk.waitFor();
    const confirm = bulk.getByRole('button', { name: 'Confirm' });
    expect(await confirm.isDisabled()).toBe(true);
    await bulk.getByRole('checkbox').check();
    await shoot(page, `dialogs-bulk-${look}.png`);
    await confirm.click();
    await expect.poll(() => bulk.count()).toBe(0);
    expect(await sentTypes(page)).toEqual(expect.arrayContaining(['trust_project', 'start_bulk']));
    expect(errors).toEqual([]);
  });
});
