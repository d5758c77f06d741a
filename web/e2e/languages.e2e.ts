import path from 'node:path';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { ARTIFACTS_DIR, serveBuiltPage } from './browser';
import { pagePerFile } from './page-per-file';

// The page in Persian and traditional Chinese on the browser mock: a start in a stored
// language draws its first frame already translated, and the library, a dialog and a
// settings pane in both looks, with no English left where the table has a text.
const served = serveBuiltPage();
const shared = pagePerFile(served, { timezoneId: 'UTC' });

type Look = 'dark' | 'light';

async function openPage(lang: string, look: Look, query = '') {
  const { page, errors } = await shared.open(`/?lang=${lang}${query}`, {
    viewport: { width: 1280, height: 800 },
    storage: { 'kelvoranth.theme': look, 'kelvoranth.locale': lang },
    waitUntil: 'networkidle',
  });
  await page.locator('[data-list-row]').first().waitFor();
  return { page, errors };
}

// English texts of the frame and the library that every table translates.
const ENGLISH = ['Search library', 'Settings', 'Builds', 'Overview', 'Activity', 'Add a build'];

/** Lets running transitions end, so a screenshot shows the settled screen. */
const settle = (page: Page) =>
  page.evaluate(() =>
    Promise.all(
      document
        .getAnimations()
        .filter((animation) => animation instanceof CSSTransition)
        // A transition another change cancels ends too.
        .map((animation) => animation.finished.catch(() => undefined)),
    ).then(() => undefined),
  );

const visibleText = (page: Page) => page.evaluate(() => document.body.innerText);

/** Texts whose box is wider than the box that holds them: clipped or running out. */
const overflowing = (page: Page) =>
  page.evaluate(() =>
    [...document.querySelectorAll<HTMLElement>('button, [role=tab], h1, h2, h3, label')]
      .filter((el) => el.offsetParent !== null && getComputedStyle(el).overflow === 'visible' && el.scrollWidth > el.clientWidth + 1)
      .map((el) => el.textContent?.trim() ?? ''),
  );

describe('the first frame in a stored language', () => {
  it.each(['fa', 'zh-TW'])('is drawn in %s, never in English first', async (lang) => {
    // The mock's snapshot carries the same language, as the back end's does once it is saved.
    const { page } = await shared.open(`/?lang=${lang}`, {
      viewport: { width: 1280, height: 800 },
      storage: { 'kelvoranth.locale': lang },
      beforeScripts: (page) =>
        page.addInitScript(() => {
          const seen = { first: '', paintedAt: 0 };
          Object.assign(window, { __firstText: seen });
          const observer = new MutationObserver(() => {
            const text = document.getElementById('root')?.innerText.trim() ?? '';
            if (!text) return;
            if (!seen.first) seen.first = text;
            if (!document.querySelector('h1')?.textContent) return;
            requestAnimationFrame(() => (seen.paintedAt = performance.now()));
            observer.disconnect();
          });
          observer.observe(document, { childList: true, subtree: true, characterData: true });
        }),
    });
    await page.waitForFunction(() => (window as unknown as { __firstText: { paintedAt: number } }).__firstText.paintedAt > 0);
    const seen = await page.evaluate(() => (window as unknown as { __firstText: { first: string; paintedAt: number } }).__firstText);
    for (const english of ENGLISH) expect(seen.first).not.toContain(english);
    expect(await page.evaluate(() => document.documentElement.lang)).toBe(lang);
    console.log(`navigation → first snapshot painted in ${lang}: ${seen.paintedAt.toFixed(0)} ms (browser mock)`);
  });
});

describe.each(['fa', 'zh-TW'])('%s', (lang) => {
  it.each<Look>(['dark', 'light'])('the library, a dialog and a settings pane (%s)', async (look) => {
    const { page, errors } = await openPage(lang, look);
    const text = await visibleText(page);
    for (const english of ENGLISH) expect(text).not.toContain(english);
    expect(await overflowing(page)).toEqual([]);
    await page.screenshot({ path: path.join(ARTIFACTS_DIR, `languages-${lang}-library-${look}.png`) });

    // The import dialog, opened from the sidebar's foot.
    await page.getByTestId('sidebar').getByRole('button').filter({ has: page.locator('svg.lucide-folder-plus') }).click();
    const dialog = page.getByRole('dialog');
    await dialog.waitFor();
    expect(await dialog.innerText()).not.toMatch(/Add to library|Paste a link/);
    await page.screenshot({ path: path.join(ARTIFACTS_DIR, `languages-${lang}-dialog-${look}.png`) });
    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'detached' });

    // A settings pane with paths beside the language's own text: Storage.
    await page.getByTestId('main-area').locator('nav button').last().click();
    const storage = page.locator('button[data-pane=storage]');
    await storage.click();
    const title = (await storage.innerText()).trim();
    await page.locator('#settings-pane').getByRole('heading', { name: title }).first().waitFor();
    const settingsText = await page.locator('#settings-pane').innerText();
    expect(settingsText).not.toContain('Install folder');
    expect(await overflowing(page)).toEqual([]);
    await settle(page);
    await page.screenshot({ path: path.join(ARTIFACTS_DIR, `languages-${lang}-settings-${look}.png`) });
    expect(errors).toEqual([]);
  });
});
