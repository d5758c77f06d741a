import { readFile } from 'node:fs/promises';
import { request } from 'node:http';
import path from 'node:path';
import type { BrowserContext, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { ARTIFACTS_DIR, DIST_DIR, type PersistentBrowser, launchPersistent, requireBuiltPage } from './browser';
import { CONTENT_SECURITY_POLICY, type StaticServer, startStaticServer } from './static-server';

let server: StaticServer;

beforeAll(async () => {
  requireBuiltPage();
  server = await startStaticServer(DIST_DIR);
});

afterAll(async () => {
  await server?.close();
});

/** Raw GET, so the path reaches the server exactly as written (fetch would normalise it). */
function rawGet(origin: string, rawPath: string) {
  return new Promise<{ status: number; headers: Record<string, unknown>; body: string }>((resolve, reject) => {
    const req = request(`${origin}/`, { path: rawPath }, (res) => {
      let body = '';
      res.setEncoding('utf8');
      res.on('data', (chunk: string) => (body += chunk));
      res.on('end', () => resolve({ status: res.statusCode ?? 0, headers: res.headers, body }));
    });
    req.on('error', reject).end();
  });
}

describe('static test server', () => {
  it.each([
    { path: '/logo.svg', status: 200, type: 'image/svg+xml', bodyHas: '<svg' },
    { path: '/library/game/42', status: 200, type: 'text/html; charset=utf-8', bodyHas: '<div id="root">' },
    { path: '/..%2fpackage.json', status: 404, type: undefined, bodyHas: '' },
  ])('GET $path -> $status', async ({ path: rawPath, status, type, bodyHas }) => {
    const res = await rawGet(server.origin, rawPath);
    expect(res.status).toBe(status);
    expect(res.headers['content-type']).toBe(type);
    expect(res.body).toContain(bodyHas);
    expect(res.body).not.toContain('"devDependencies"');
    if (status === 200) expect(res.headers['content-security-policy']).toBe(CONTENT_SECURITY_POLICY);
  });
});

describe('main frame in Chromium', () => {
  let browser: PersistentBrowser;
  let context: BrowserContext;
  let page: Page;
  const consoleErrors: string[] = [];
  const pageErrors: string[] = [];

  beforeAll(async () => {
    browser = await launchPersistent();
    context = browser.context;
    // Recorded from inside the page, so a blocked resource is caught even if
    // the browser words its console message differently.
    await context.addInitScript(() => {
      const violations: string[] = [];
      Object.assign(window, { __cspViolations: violations });
      document.addEventListener('securitypolicyviolation', (event) => {
        violations.push(`${event.violatedDirective} blocked ${event.blockedURI || 'inline'}`);
      });
    });
    page = context.pages()[0] ?? (await context.newPage());
    page.on('console', (message) => {
      if (message.type() === 'error') consoleErrors.push(message.text());
    });
    page.on('pageerror', (error) => pageErrors.push(error.message));

    await page.goto(`${server.origin}/`, { waitUntil: 'networkidle' });
    await page.evaluate(() => document.fonts.ready);
    await page.screenshot({ path: path.join(ARTIFACTS_DIR, 'main-frame.png') });
  });

  afterAll(async () => {
    await browser?.close();
  });

  it('shows the product name as the frame heading and title', async () => {
    const heading = page.getByRole('heading', { level: 1 });
    expect(await heading.textContent()).toBe('Kelvoranth');
    expect(await page.title()).toBe('Kelvoranth');
  });

  it('draws text in the bundled Inter font', async () => {
    const loadedFamilies = await page.evaluate(() =>
      [...document.fonts].filter((face) => face.status === 'loaded').map((face) => face.family.replace(/"/g, '')),
    );
    expect(loadedFamilies).toContain('Inter Variable');
    const headingFont = await page.getByRole('heading', { level: 1 }).evaluate((el) => getComputedStyle(el).fontFamily);
    expect(headingFont).toMatch(/^"?Inter Variable"?,/);
  });

  it('loads with no console error, page error or CSP violation', async () => {
    const cspViolations = await page.evaluate(
      () => (window as unknown as { __cspViolations: string[] }).__cspViolations,
    );
    expect({ consoleErrors, pageErrors, cspViolations }).toEqual({ consoleErrors: [], pageErrors: [], cspViolations: [] });
  });

  it('is served without any inline script or style', async () => {
    const html = await readFile(path.join(DIST_DIR, 'index.html'), 'utf8');
    expect(html).not.toMatch(/<script(?![^>]*\ssrc=)[^>]*>/);
    expect(html).not.toMatch(/<style[\s>]|\sstyle=/);
  });
});
