import path from 'node:path';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { ARTIFACTS_DIR, serveBuiltPage } from './browser';
import { showLibraryTabBody } from './keyboard';
import { pagePerFile } from './page-per-file';

// The library screen against the browser mock: the project list's keyboard path, the tab
// strip, a bulk run followed to its end, and the screen in both looks.
const served = serveBuiltPage();

// One context and page for every case (each case loads the page afresh in it): all share the
// time zone and the language.
const shared = pagePerFile(served, { viewport: { width: 1280, height: 800 }, timezoneId: 'UTC', locale: 'en-GB' });

async function openPage(query: string, theme: 'light' | 'dark' = 'dark') {
  const { page } = await shared.open(`/${query}`, { storage: { 'kelvoranth.theme': theme }, waitUntil: 'networkidle' });
  await page.locator('[data-list-row]').first().waitFor();
  return { page };
}

const focusedRepo = (page: Page) => page.evaluate(() => (document.activeElement as HTMLElement | null)?.dataset.repo ?? document.activeElement?.tagName);

describe('library looks', () => {
  it.each(['dark', 'light'] as const)('the library and its tabs in %s', async (scheme) => {
    const { page } = await openPage('?lang=en', scheme);
    await page.getByTestId('main-area').getByRole('heading', { level: 2 }).first().waitFor();
    await page.screenshot({ path: path.join(ARTIFACTS_DIR, `library-${scheme}.png`) });
    await showLibraryTabBody(page, 'Graphics');
    await page.getByRole('tab', { name: 'Graphics' }).scrollIntoViewIfNeeded();
    await page.screenshot({ path: path.join(ARTIFACTS_DIR, `library-tabs-${scheme}.png`) });
  });
});

describe('project list keyboard', () => {
  it('keeps one row in the tab order and moves with arrows, Home, End, Up to search and Escape', async () => {
    const { page } = await openPage('?lang=en');
    const tabbable = await page.locator('[data-list-row][tabindex="0"]').evaluateAll((rows) => rows.map((r) => (r as HTMLElement).dataset.repo));
    // The selected project holds the tab stop.
    expect(tabbable).toEqual(['example-two/bravo']);
    const search = page.getByRole('searchbox', { name: 'Search library' });
    await search.focus();
    await page.keyboard.press('ArrowDown');
    expect(await focusedRepo(page)).toBe('example-two/bravo');
    await page.keyboard.press('ArrowDown');
    const second = await focusedRepo(page);
    expect(second).not.toBe('example-two/bravo');
    await page.keyboard.press('End');
    const all = await page.locator('[data-list-row]').evaluateAll((rows) => rows.map((r) => (r as HTMLElement).dataset.repo));
    expect(await focusedRepo(page)).toBe(all.at(-1));
    await page.keyboard.press('Home');
    expect(await focusedRepo(page)).toBe(all[0]);
    await page.keyboard.press('ArrowUp');
    expect(await page.evaluate(() => document.activeElement?.getAttribute('aria-label'))).toBe('Search library');
    // The last focused row now holds the tab stop.
    expect(await page.locator('[data-list-row][tabindex="0"]').count()).toBe(1);
    expect(await page.locator('[data-list-row][tabindex="0"]').getAttribute('data-repo')).toBe(all[0]);
    // Also when the row left is not the selected one, and nothing else has redrawn the list.
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowDown');
    expect(await focusedRepo(page)).toBe(all[1]);
    await search.focus();
    expect(await page.locator('[data-list-row][tabindex="0"]').count()).toBe(1);
    expect(await page.locator('[data-list-row][tabindex="0"]').getAttribute('data-repo')).toBe(all[1]);

    await search.fill('golf');
    expect(await page.locator('[data-list-row]').count()).toBe(1);
    await page.keyboard.press('Escape');
    await expect.poll(() => search.inputValue()).toBe('');
    expect(await page.locator('[data-list-row]').count()).toBe(all.length);
  });
});

describe('folded rail', () => {
  it('narrows to pictures with name tooltips and unfolds into the search box', async () => {
    const { page } = await openPage('?lang=en');
    const sidebar = page.getByTestId('sidebar');
    const width = () => sidebar.evaluate((element) => element.getBoundingClientRect().width);
    expect(await width()).toBeGreaterThanOrEqual(232);
    await page.getByRole('button', { name: 'Fold the library' }).click();
    await expect.poll(width).toBe(64);
    expect(await sidebar.locator('h2').count()).toBe(0);
    expect(await sidebar.getByRole('searchbox').count()).toBe(0);
    const first = page.locator('[data-list-row]').first();
    const name = await first.getAttribute('aria-label');
    expect(name).toBeTruthy();
    await first.hover();
    await expect.poll(() => page.getByRole('tooltip').first().textContent()).toBe(name);
    await page.screenshot({ path: path.join(ARTIFACTS_DIR, 'library-folded.png') });
    await page.getByRole('button', { name: 'Search library' }).click();
    await expect.poll(width).toBeGreaterThanOrEqual(232);
    await expect.poll(() => page.evaluate(() => document.activeElement?.getAttribute('type'))).toBe('search');
  });

  it('fades the list edges by the distance hidden beyond them', async () => {
    const { page } = await shared.open('/?lang=en', { viewport: { width: 1280, height: 420 }, waitUntil: 'networkidle' });
    await page.locator('[data-list-row]').first().waitFor();
    const list = page.getByRole('navigation', { name: 'Projects' });
    // The drawn heights of the two shades laid over the list's edges, beside it in its frame.
    const fades = () =>
      list.evaluate((element) => {
        const shades = [...(element.parentElement?.querySelectorAll(':scope > [aria-hidden]') ?? [])];
        const height = (index: number) => Math.round(shades[index]?.getBoundingClientRect().height ?? -1);
        return { top: height(0), bottom: height(1) };
      });
    await expect.poll(fades).toEqual({ top: 0, bottom: 32 });
    await list.evaluate((element) => element.scrollTo({ top: 10 }));
    await expect.poll(fades).toEqual({ top: 10, bottom: 32 });
    await list.evaluate((element) => element.scrollTo({ top: element.scrollHeight }));
    await expect.poll(fades).toEqual({ top: 24, bottom: 0 });
  });
});

describe('tab strip keyboard', () => {
  it.each([
    { lang: 'en', next: 'ArrowRight', back: 'ArrowLeft' },
    { lang: 'fa', next: 'ArrowLeft', back: 'ArrowRight' },
  ])('wraps both ways in $lang', async ({ lang, next, back }) => {
    const { page } = await openPage(`?lang=${lang}`);
    const selectedTab = () => page.evaluate(() => document.activeElement?.id ?? '');
    await page.locator('#library-tab-overview').focus();
    await page.keyboard.press(back);
    expect(await selectedTab()).toBe('library-tab-activity');
    expect(await page.locator('#library-tab-activity').getAttribute('aria-selected')).toBe('true');
    await page.keyboard.press(next);
    expect(await selectedTab()).toBe('library-tab-overview');
    await page.keyboard.press(next);
    expect(await selectedTab()).toBe('library-tab-graphics');
    await page.keyboard.press('End');
    expect(await selectedTab()).toBe('library-tab-activity');
    await page.keyboard.press(next);
    expect(await selectedTab()).toBe('library-tab-overview');
    expect(await page.locator('[role=tab][tabindex="0"]').count()).toBe(1);
  });
});

describe('bulk run', () => {
  it('installs three picked projects and ends "Finished: 2 of 3" with one failure line', async () => {
    const { page } = await openPage('?lang=en');
    const picks = ['example-one/alpha', 'example-six/foxtrot', 'example-seven/golf'];
    for (const repo of picks) await page.locator(`[data-list-row][data-repo="${repo}"]`).click({ modifiers: ['Control'] });
    const toolbar = page.getByRole('toolbar', { name: 'Selected projects' });
    await expect.poll(() => toolbar.textContent()).toContain('3 selected');
    await toolbar.getByRole('button', { name: 'Install', exact: true }).click();
    const dialog = page.getByRole('dialog');
    await dialog.waitFor();
    const box = dialog.getByRole('checkbox');
    if ((await box.count()) > 0) await box.first().check();
    await dialog.getByRole('button', { name: 'Confirm' }).click();
    const card = page.getByTestId('bulk-card');
    await card.getByText('Finished: 2 of 3').waitFor({ timeout: 30_000 });
    const failures = await card.locator('ul li').allTextContents();
    expect(failures).toEqual(['Example Foxtrot: failed, see its log']);
    await page.screenshot({ path: path.join(ARTIFACTS_DIR, 'library-bulk.png') });
  });
});
