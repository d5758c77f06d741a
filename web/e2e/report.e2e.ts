import path from 'node:path';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import type { Translation } from '../src/i18n/catalog';
import { en } from '../src/i18n/messages/en';
import fa from '../src/i18n/messages/fa';
import { ARTIFACTS_DIR, serveBuiltPage } from './browser';
import { showLibraryTab } from './keyboard';

// The problem report after a failed install, against the browser mock with every install
// failing at its build step. The code host's issue pages never leave the machine: they
// are answered here.
const served = serveBuiltPage();

const PROJECT = 'example-one/alpha';
const TABLES: Record<string, Translation> = { en, fa };

/** A page text with its filled values as the page isolates them, for comparing. */
const plain = (text: string) => text.replace(/[\u2066-\u2069]/g, '');
const filled = (message: unknown, name: string) => String(message).replace('{name}', name);
const pageText = async (page: Page) => plain(await page.locator('body').innerText());

/** Installs the project from the hero, past the trust question, and waits for the failure. */
async function failInstall(page: Page, table: Translation): Promise<void> {
  await page.getByTestId('hero-action').click();
  const trust = page.getByRole('dialog');
  await trust.getByRole('checkbox').check();
  await trust.getByRole('button', { name: String(table.common.install), exact: true }).click();
  await expect.poll(() => page.getByTestId('hero-status').innerText(), { timeout: 30_000 }).toContain('Install failed (see the log)');
}

describe.each(['en', 'fa'])('the report box in %s', (lang) => {
  const table = TABLES[lang]!;
  const texts = table.library.report;

  it('follows a failed install, opens each issue with the report on the clipboard, and copies it', async () => {
    const context = await served.browser.newContext({ viewport: { width: 1280, height: 900 }, timezoneId: 'UTC', locale: 'en-GB' });
    try {
      await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: served.server.origin });
      await context.route('https://github.com/**', (route) => route.fulfill({ contentType: 'text/html', body: '<title>issue form</title>' }));
      const page = await context.newPage();
      await page.goto(`${served.server.origin}/?installfail&select=${encodeURIComponent(PROJECT)}&lang=${lang}`, { waitUntil: 'networkidle' });
      await failInstall(page, table);
      await showLibraryTab(page, String(table.library.tabs.activity));

      const box = page.getByTestId('report-box');
      await box.waitFor();
      expect(plain(await box.innerText())).toContain(String(texts.text));
      const buttons = box.getByRole('button');
      expect((await buttons.allInnerTexts()).map(plain)).toEqual([
        filled(texts.to, 'Kelvoranth'),
        filled(texts.to, 'Example Alpha'),
        String(texts.copy),
      ]);
      // The log of the failure is there to be reported.
      await expect.poll(async () => page.getByRole('log').innerText()).toContain('could not compile');
      await box.scrollIntoViewIfNeeded();
      await page.screenshot({ path: path.join(ARTIFACTS_DIR, `report-box-${lang}.png`) });

      const issues = [/^https:\/\/github\.com\/brannimore\/kelvoranth\/issues\/new/, /^https:\/\/github\.com\/example-one\/alpha\/issues\/new/];
      for (const [index, issue] of issues.entries()) {
        await page.evaluate(() => navigator.clipboard.writeText(''));
        const opened = context.waitForEvent('page');
        await buttons.nth(index).click();
        const tab = await opened;
        await tab.waitForLoadState();
        expect(tab.url()).toMatch(issue);
        await tab.close();
        await expect.poll(() => page.evaluate(() => navigator.clipboard.readText())).toContain('## What happened');
        await expect.poll(() => pageText(page)).toContain(String(texts.opened));
      }

      await page.evaluate(() => navigator.clipboard.writeText(''));
      await buttons.nth(2).click();
      await expect.poll(() => pageText(page)).toContain(String(texts.copied));
      expect(await page.evaluate(() => navigator.clipboard.readText())).toContain('## What happened');
      const reports = await page.evaluate(() =>
        (window as unknown as { __kelvoranthMockActions: { type: string; repo?: string }[] }).__kelvoranthMockActions.filter((a) => a.type === 'report'),
      );
      expect(reports).toEqual([0, 1, 2].map(() => ({ type: 'report', repo: PROJECT })));
    } finally {
      await context.close();
    }
  });
});
