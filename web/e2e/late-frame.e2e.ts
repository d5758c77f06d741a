import path from 'node:path';
import type { Page, Route } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { ARTIFACTS_DIR, serveBuiltPage } from './browser';
import { pagePerFile } from './page-per-file';
import { changedPixels } from './pixels';

// The frame's parts that a normal start draws nothing of (the dialogs' host, the notices, the
// update banner, the share offer, the job-end toasts, the pick's toolbar, the bulk run's card,
// the job's bar and the empty list's note) come just after the first screen is drawn. Held back here: the screen must look the
// same as they arrive, and what they then show must appear and work by keyboard.
const served = serveBuiltPage();
const shared = pagePerFile(served, { viewport: { width: 1280, height: 800 }, timezoneId: 'UTC', locale: 'en-GB' });

const LATE_CODE = /\/assets\/(late-frame-parts|bulk-toolbar|queue-card|job-bar|list-empty)-[\w-]{8}\.js$/;

async function openWithHeld(query: string, held: RegExp, expected: string[]) {
  const page = await shared.start({ storage: { 'kelvoranth.theme': 'dark' } });
  let release = () => {};
  const released = new Promise<void>((resolve) => (release = resolve));
  const asked = new Set<string>();
  await page.route(held, async (route: Route) => {
    asked.add(held.exec(route.request().url())?.[1] ?? route.request().url());
    await released;
    await route.continue();
  });
  // A case that ends before it lets the parts through lets them through then, so that no request
  // of its page still waits when the next case's page loads.
  shared.afterCase(async () => {
    release();
    await page.unrouteAll({ behavior: 'wait' });
  });
  await page.goto(`${served.server.origin}/${query}`);
  await page.locator('[data-list-row]').first().waitFor();
  await expect.poll(() => [...asked].sort(), { message: 'the page asks for the held parts once its first screen is drawn' }).toEqual(expected);
  return { page, release };
}

async function openWithLateCodeHeld(query: string) {
  const opened = await openWithHeld(query, LATE_CODE, ['bulk-toolbar', 'job-bar', 'late-frame-parts', 'list-empty', 'queue-card']);
  await opened.page.getByRole('button', { name: 'More' }).waitFor();
  return opened;
}

/**
 * The project list as a player sees it, without the pointer's or the focus ring's own marks
 * (found by its role in the page: under a modal it is hidden from the accessibility tree).
 */
const listShot = (page: Page) => page.locator('[role=navigation][aria-label=Projects]').screenshot({ animations: 'disabled', caret: 'hide' });

/** Where the list's rows are drawn. */
const rowBoxes = (page: Page) =>
  page.evaluate(() => [...document.querySelectorAll('[data-list-row]')].map((row) => JSON.stringify(row.getBoundingClientRect())));

const focusedName = (page: Page) => page.evaluate(() => document.activeElement?.getAttribute('aria-label') ?? document.activeElement?.textContent?.trim());
const focusInDialog = (page: Page) => page.evaluate(() => document.activeElement?.closest('[role=dialog], [role=alertdialog]') !== null);

describe('the frame’s late parts', () => {
  it('bring the first start’s notice over an unchanged screen, with the focus in it', async () => {
    const { page, release } = await openWithLateCodeHeld('?lang=en&notice=0&select=example-one/alpha');
    // Nothing of the notice before its code: the library is usable as it is.
    expect(await page.getByRole('dialog').count()).toBe(0);
    const before = await rowBoxes(page);
    await page.screenshot({ path: path.join(ARTIFACTS_DIR, 'late-frame-before.png') });

    release();
    const notice = page.getByRole('dialog');
    await notice.waitFor();
    await expect.poll(() => focusInDialog(page), { message: 'the notice takes the focus as it opens' }).toBe(true);
    await page.screenshot({ path: path.join(ARTIFACTS_DIR, 'late-frame-notice.png') });
    // The keyboard stays inside the modal notice.
    for (let step = 0; step < 6; step += 1) {
      await page.keyboard.press('Tab');
      expect(await focusInDialog(page)).toBe(true);
    }
    // The list under the notice's shade kept its rows where they were.
    expect(await rowBoxes(page)).toEqual(before);
  });

  it('show the pick’s toolbar at the first pick, and its buttons open their dialog by keyboard', async () => {
    const { page, release } = await openWithLateCodeHeld('?lang=en&select=example-one/alpha');
    const before = await listShot(page);
    release();
    const toolbar = page.getByRole('toolbar', { name: 'Selected projects' });
    // Arrived, the cards draw nothing until a pick or a bulk run: the list is as it was.
    const arrived = () =>
      page.evaluate((code) => performance.getEntriesByType('resource').filter((entry) => new RegExp(code).test(entry.name)).length, LATE_CODE.source);
    await expect.poll(arrived).toBe(5);
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    expect(await toolbar.count()).toBe(0);
    expect(await changedPixels(page, before, await listShot(page))).toBe(0);

    await page.locator('[data-list-row][data-repo="example-one/alpha"]').click({ modifiers: ['Control'] });
    await expect.poll(() => toolbar.textContent()).toContain('1 selected');
    const install = toolbar.getByRole('button', { name: 'Install', exact: true });
    await install.focus();
    await page.keyboard.press('Enter');
    const dialog = page.getByRole('dialog');
    await dialog.waitFor();
    await expect.poll(() => focusInDialog(page)).toBe(true);
    // The focus lands as the panel starts to fade in: the picture waits for it to stand whole.
    await page.waitForFunction(() => getComputedStyle(document.querySelector('[role=dialog]')!).opacity === '1');
    await page.screenshot({ path: path.join(ARTIFACTS_DIR, 'late-frame-bulk.png') });
    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'detached' });
    await expect.poll(() => focusedName(page)).toBe('Install');
  });

  it('bring a running job’s bar below an unchanged list, and its log button works by keyboard', async () => {
    const { page, release } = await openWithLateCodeHeld('?lang=en&state=job&select=example-one/alpha');
    const bar = page.getByTestId('job-bar');
    expect(await bar.count()).toBe(0);
    const before = await rowBoxes(page);
    await page.screenshot({ path: path.join(ARTIFACTS_DIR, 'late-frame-job-before.png') });

    release();
    await bar.waitFor();
    // The list above the bar ends higher; none of its rows moved.
    expect(await rowBoxes(page)).toEqual(before);
    await page.screenshot({ path: path.join(ARTIFACTS_DIR, 'late-frame-job.png') });
    const log = bar.getByRole('button', { name: 'Build log' });
    await log.focus();
    await page.keyboard.press('Enter');
    await expect
      .poll(() => page.evaluate(() => document.querySelector('[role=tab][aria-selected=true]')?.id), { message: 'Enter on the log button opens the activity tab' })
      .toBe('library-tab-activity');
  });

  it('bring the empty list’s note in place, and its button clears the search by keyboard', async () => {
    const { page, release } = await openWithLateCodeHeld('?lang=en&select=example-one/alpha');
    const search = page.getByRole('searchbox', { name: 'Search library' });
    await search.fill('nothing at all');
    expect(await page.locator('[data-list-row]').count()).toBe(0);
    const note = page.getByText('No project matches “nothing at all”.');
    expect(await note.count()).toBe(0);

    release();
    await note.waitFor();
    await expect.poll(() => focusedName(page), { message: 'the search box keeps the focus as the note arrives' }).toBe('Search library');
    // Past the filter button, the note's button is the next stop.
    for (let step = 0; step < 3 && (await focusedName(page)) !== 'Clear search'; step += 1) await page.keyboard.press('Tab');
    expect(await focusedName(page)).toBe('Clear search');
    await page.keyboard.press('Enter');
    await page.locator('[data-list-row]').first().waitFor();
    expect(await search.inputValue()).toBe('');
  });

  it('wait for their words: with the late words held back, the menu and the pick’s toolbar draw no key, and show German once they arrive', async () => {
    const { page, release } = await openWithHeld('?lang=de&select=example-one/alpha', /\/assets\/(messages-(?:de|en)-late)-[\w-]{8}\.js$/, [
      'messages-de-late',
      'messages-en-late',
    ]);
    const keys = () => page.evaluate(() => /\b(?:shell|library)\.(?:bulk|menu)\./.test(document.body.innerText));
    // The menus' own code and the overlays' have arrived; only the words are missing.
    const loaded = (name: string) =>
      page.evaluate((prefix) => performance.getEntriesByType('resource').some((entry) => entry.name.includes(`/assets/${prefix}-`)), name);
    await expect.poll(() => loaded('menu-parts')).toBe(true);
    await page.locator('button[aria-haspopup=dialog][aria-label^="Filtern"]').waitFor();
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    const more = page.getByRole('button', { name: 'Mehr' });
    await more.click();
    expect(await page.getByRole('menuitem').count()).toBe(0);
    expect(await keys()).toBe(false);
    await page.keyboard.press('Escape');
    await page.locator('[data-list-row][data-repo="example-one/alpha"]').click({ modifiers: ['Control'] });
    expect(await page.getByRole('toolbar').count()).toBe(0);
    expect(await keys()).toBe(false);

    release();
    const toolbar = page.getByRole('toolbar', { name: 'Ausgewählte Projekte' });
    await toolbar.waitFor();
    await more.click();
    await page.getByRole('menuitem', { name: /Favoriten/ }).waitFor();
    expect(await keys()).toBe(false);
  });

  it('announce a new release once they arrive, and its Update button starts it by keyboard', async () => {
    const { page, release } = await openWithLateCodeHeld('?lang=en&update=available&holdtoasts&select=example-one/alpha');
    const toast = page.locator('[data-sonner-toast]').filter({ hasText: 'is out' });
    expect(await toast.count()).toBe(0);
    release();
    await toast.waitFor();
    await toast.getByRole('button', { name: 'Update' }).focus();
    await page.keyboard.press('Enter');
    await page.getByText(/^Downloading v\d/).waitFor();
  });
});
