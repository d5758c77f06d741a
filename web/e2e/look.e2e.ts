import { rm, writeFile } from 'node:fs/promises';
import path from 'node:path';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { ARTIFACTS_DIR, DIST_DIR, NO_WEBGL_ARGS, WEBGL_ARGS, launchChromium } from './browser';
import { buildTestPage } from './test-page-build';
import { type StaticServer, startStaticServer } from './static-server';

let outDir: string;
let server: StaticServer;
let browser: Browser;
let noWebgl: Browser;

beforeAll(async () => {
  outDir = await buildTestPage('look-page');
  server = await startStaticServer(outDir);
  browser = await launchChromium(WEBGL_ARGS);
  noWebgl = await launchChromium(NO_WEBGL_ARGS);
  // A Vite build of the test page: about 20 s alone, minutes on a loaded
  // machine; the limit is only there to end a hang.
}, 300_000);

afterAll(async () => {
  await browser?.close();
  await noWebgl?.close();
  await server?.close();
  if (outDir) await rm(outDir, { recursive: true, force: true });
});

type Opened = { page: Page; errors: string[]; fonts: string[]; close: () => Promise<void> };

/**
 * Waits for the page's fonts: a font is asked for once text is laid out in it, which a busy
 * machine may do after the network has gone quiet, so first for one to be asked for.
 */
async function fontsLoaded(page: Page, fonts: readonly string[]): Promise<void> {
  await expect.poll(() => fonts.length, { message: 'the page asks for its fonts' }).toBeGreaterThan(0);
  await page.evaluate(() => document.fonts.ready.then(() => undefined));
  await page.waitForLoadState('networkidle');
}

/** A fresh context (empty storage) with the given storage set before any page script runs. */
async function open(query: string, stored: Record<string, string> = {}, from: Browser = browser): Promise<Opened> {
  const context = await from.newContext({ viewport: { width: 900, height: 1100 }, locale: 'en-US' });
  await context.addInitScript((entries) => {
    if (sessionStorage.getItem('seeded')) return;
    sessionStorage.setItem('seeded', '1');
    for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
  }, stored);
  const page = await context.newPage();
  const errors: string[] = [];
  const fonts: string[] = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  page.on('request', (request) => {
    if (/\.woff2?$/.test(request.url())) fonts.push(path.basename(new URL(request.url()).pathname));
  });
  await page.goto(`${server.origin}/${query}`);
  await page.waitForLoadState('networkidle');
  await page.evaluate(() => document.fonts.ready.then(() => undefined));
  return { page, errors, fonts, close: () => context.close() };
}

const customLight = {
  id: 'mine1',
  name: 'Mine',
  base: 'light',
  accent: '#2f7cf6',
  ground: '#eef2f7',
  glass: 30,
  roundness: 100,
};

describe('language and fonts', () => {
  it('lays the page out right to left in Farsi, with the Arabic font first and paths kept left to right', async () => {
    const { page, errors, close } = await open('?view=farsi&lang=fa');
    const facts = await page.evaluate(() => {
      const root = document.documentElement;
      const farsi = document.querySelector('[data-testid=farsi]') as HTMLElement;
      const code = document.querySelector('[data-testid=path]') as HTMLElement;
      return {
        dir: root.dir,
        lang: root.lang,
        direction: getComputedStyle(farsi).direction,
        font: getComputedStyle(farsi).fontFamily,
        codeDirection: getComputedStyle(code).direction,
        codeBidi: getComputedStyle(code).unicodeBidi,
      };
    });
    expect(facts).toMatchObject({ dir: 'rtl', lang: 'fa', direction: 'rtl', codeDirection: 'ltr', codeBidi: 'isolate' });
    expect(facts.font.startsWith('"Vazirmatn Variable"')).toBe(true);
    await page.screenshot({ path: path.join(ARTIFACTS_DIR, 'look-fa.png') });
    expect(errors).toEqual([]);
    await close();
  });

  it('turns the launcher page right to left with ?lang=fa', async () => {
    const launcher = await startStaticServer(DIST_DIR);
    const context = await browser.newContext({ locale: 'en-US' });
    try {
      const page = await context.newPage();
      await page.goto(`${launcher.origin}/?lang=fa`);
      await page.waitForFunction(() => document.documentElement.dir === 'rtl');
      expect(await page.evaluate(() => document.documentElement.lang)).toBe('fa');
      expect(await page.evaluate(() => getComputedStyle(document.body).fontFamily)).toMatch(/^"Vazirmatn Variable"/);
    } finally {
      await context.close();
      await launcher.close();
    }
  });

  it('loads only latin font files for the launcher page in English', async () => {
    const launcher = await startStaticServer(DIST_DIR);
    const context = await browser.newContext({ locale: 'en-US' });
    try {
      const page = await context.newPage();
      const fonts: string[] = [];
      page.on('request', (request) => {
        if (/\.woff2?$/.test(request.url())) fonts.push(path.basename(new URL(request.url()).pathname));
      });
      await page.goto(`${launcher.origin}/`);
      await page.locator('[data-list-row]').first().waitFor();
      await fontsLoaded(page, fonts);
      expect(fonts.filter((file) => !/-latin-(wght|400)-normal-/.test(file))).toEqual([]);
    } finally {
      await context.close();
      await launcher.close();
    }
  });

  it('loads only the latin font files for an English page, and a Greek letter only its own subset', async () => {
    const { page, fonts, errors, close } = await open('?view=panes');
    await fontsLoaded(page, fonts);
    expect(fonts.every((file) => /-latin-(wght|400)-normal-/.test(file))).toBe(true);
    expect(fonts.some((file) => file.startsWith('inter-latin-wght'))).toBe(true);
    const before = fonts.length;
    await page.evaluate(() => {
      const greek = document.createElement('p');
      greek.textContent = 'Ωμέγα';
      document.body.append(greek);
    });
    await page.waitForFunction(() => document.fonts.status === 'loaded' && [...document.fonts].some((face) => face.status === 'loaded' && face.unicodeRange.includes('U+370')));
    expect(fonts.slice(before)).toEqual([expect.stringMatching(/^inter-greek-wght-normal-/)]);
    expect(errors).toEqual([]);
    await close();
  });
});

describe('looks in the page', () => {
  /** What the root and body hold at the page's first animation frame, which runs before the first paint. */
  async function firstFrame(origin: string, query: string, themes: string) {
    const context = await browser.newContext();
    await context.addInitScript((stored) => {
      localStorage.setItem('kelvoranth.themes', stored);
      requestAnimationFrame(() => {
        const root = document.documentElement;
        (window as unknown as { firstFrame: unknown }).firstFrame = {
          theme: root.getAttribute('data-theme'),
          ground: root.style.getPropertyValue('--color-ground'),
          body: document.body ? getComputedStyle(document.body).backgroundColor : null,
        };
      });
    }, themes);
    const page = await context.newPage();
    await page.goto(`${origin}/${query}`);
    await page.waitForFunction(() => 'firstFrame' in window);
    const seen = await page.evaluate(() => (window as unknown as { firstFrame: unknown }).firstFrame);
    await context.close();
    return seen;
  }

  it('shows a stored look on the very first frame, on this page and on the launcher page', async () => {
    const themes = JSON.stringify({ active: 'mine1', custom: [customLight] });
    const expected = { theme: 'light', ground: '#eef2f7', body: 'rgb(238, 242, 247)' };
    for (let load = 0; load < 3; load += 1) expect(await firstFrame(server.origin, '?view=panes', themes)).toEqual(expected);
    const launcher = await startStaticServer(DIST_DIR);
    try {
      expect(await firstFrame(launcher.origin, '', themes)).toEqual(expected);
    } finally {
      await launcher.close();
    }
  });

  it('gives each look its tokens: paws keeps the dark status colours, inline tokens win and go', async () => {
    const { page, close } = await open('?view=panes');
    const tokens = (theme: string) =>
      page.evaluate((value) => {
        const root = document.documentElement;
        root.setAttribute('data-theme', value);
        const style = getComputedStyle(root);
        return ['--color-ground', '--color-ok', '--color-warn', '--color-bad', '--color-accent'].map((name) =>
          style.getPropertyValue(name).trim(),
        );
      }, theme);
    expect(await tokens('dark')).toEqual(['#0c0b10', '#3ccf8e', '#f4b13e', '#ff6369', '#cf2a7d']);
    expect(await tokens('light')).toEqual(['#f5f4f7', '#116b35', '#9a4606', '#b91c1c', '#b3236a']);
    expect(await tokens('paws')).toEqual(['#1c1512', '#3ccf8e', '#f4b13e', '#ff6369', '#e9925a']);
    expect(await tokens('grey')).toEqual(await tokens('dark'));
    await page.getByRole('radiogroup', { name: 'Look' }).getByRole('radio', { name: 'Light', exact: true }).click();
    await page.getByRole('button', { name: 'New look' }).click();
    await page.getByRole('button', { name: 'Use #eef2f7' }).click();
    const ground = () => page.evaluate(() => getComputedStyle(document.body).backgroundColor);
    expect(await ground()).toBe('rgb(238, 242, 247)');
    await page.getByRole('button', { name: 'Delete' }).click();
    // Of the custom look's inline tokens only the ink on the accent stays: the theme engine sets it for every look.
    expect(await page.evaluate(() => [...document.documentElement.style].filter((name) => name.startsWith('--color')))).toEqual(['--color-on-accent']);
    expect(await ground()).toBe('rgb(245, 244, 247)');
    await close();
  });

  it('takes the light, dark and paws screenshots', async () => {
    const { page, errors, close } = await open('?view=panes');
    const group = page.getByRole('radiogroup', { name: 'Look' });
    await page.screenshot({ path: path.join(ARTIFACTS_DIR, 'look-dark.png'), fullPage: false });
    await group.getByRole('radio', { name: 'Light' }).click();
    expect(await page.evaluate(() => document.documentElement.dataset.theme)).toBe('light');
    await page.screenshot({ path: path.join(ARTIFACTS_DIR, 'look-light.png') });
    expect(await group.getByRole('radio', { name: 'Paws' }).count()).toBe(0);
    await page.evaluate(() => (window as unknown as { lookTest: { unlockPaws(): void } }).lookTest.unlockPaws());
    await expect.poll(() => group.getByRole('radio', { name: 'Paws' }).getAttribute('aria-checked')).toBe('true');
    expect(await page.evaluate(() => getComputedStyle(document.body).backgroundColor)).toBe('rgb(28, 21, 18)');
    await page.screenshot({ path: path.join(ARTIFACTS_DIR, 'look-paws.png') });
    expect(errors).toEqual([]);
    await close();
  });
});

describe('keyboard use of the panes', () => {
  it('reaches every control with Tab, each showing the focus ring', async () => {
    const { page, errors, close } = await open('?view=panes', {
      'kelvoranth.themes': JSON.stringify({ active: 'mine1', custom: [{ ...customLight, base: 'dark', ground: '#101417' }] }),
    });
    const expected = await page.evaluate(() => {
      const controls = [...document.querySelectorAll<HTMLElement>('main button, main input, main [tabindex]')];
      return controls
        .filter((element) => element.tabIndex >= 0 && !(element as HTMLButtonElement).disabled)
        .map((element, index) => {
          element.dataset.tabIndexProbe = String(index);
          return String(index);
        });
    });
    expect(expected.length).toBeGreaterThan(20);
    await page.screenshot({ path: path.join(ARTIFACTS_DIR, 'look-editor.png') });
    const seen: string[] = [];
    for (let step = 0; step < expected.length; step += 1) {
      await page.keyboard.press('Tab');
      const focus = await page.evaluate(() => {
        const active = document.activeElement as HTMLElement | null;
        const style = active ? getComputedStyle(active) : null;
        return {
          probe: active?.dataset.tabIndexProbe ?? null,
          outline: style ? `${style.outlineStyle} ${style.outlineWidth}` : null,
          ring: style?.outlineColor ?? null,
        };
      });
      expect(focus.outline, `control ${focus.probe}`).toBe('solid 2px');
      expect(focus.ring).not.toBe('rgba(0, 0, 0, 0)');
      if (focus.probe !== null) seen.push(focus.probe);
    }
    expect(seen).toEqual(expected);
    expect(errors).toEqual([]);
    await close();
  });

  it('moves each radio group with the arrow keys, mirrored in Farsi', async () => {
    const { page, close } = await open('?view=panes', {
      'kelvoranth.themes': JSON.stringify({ active: 'mine1', custom: [customLight] }),
    });
    const looks = page.getByRole('radiogroup', { name: 'Look' });
    await looks.getByRole('radio', { name: 'Mine' }).focus();
    await page.keyboard.press('Home');
    await expect.poll(() => page.evaluate(() => document.activeElement?.getAttribute('aria-label'))).toBe('Dark');
    expect(await page.evaluate(() => document.documentElement.dataset.theme)).toBe('dark');
    await page.keyboard.press('ArrowRight');
    expect(await page.evaluate(() => document.documentElement.dataset.theme)).toBe('light');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowRight');
    expect(await page.evaluate(() => document.activeElement?.getAttribute('aria-label'))).toBe('Dark');

    const pictures = page.getByRole('radiogroup', { name: 'Library background' });
    const first = pictures.getByRole('radio').first();
    await first.focus();
    await page.keyboard.press('ArrowDown');
    const checked = () => pictures.locator('[aria-checked=true]').getAttribute('aria-label');
    expect(await checked()).toBe('Harbour at Dusk');
    await page.keyboard.press('End');
    expect(await checked()).toBe('Lumen Plaza');
    expect(await page.evaluate(() => localStorage.getItem('kelvoranth.backdrop'))).toBe('lumen-plaza');
    await close();

    const farsi = await open('?view=panes&lang=fa');
    const farsiLooks = farsi.page.getByRole('radiogroup').first();
    await farsiLooks.getByRole('radio').first().focus();
    await farsi.page.keyboard.press('ArrowLeft');
    expect(await farsi.page.evaluate(() => document.documentElement.dataset.theme)).toBe('light');
    await farsi.close();
  });
});

describe('the animated mark', () => {
  async function markShot(query: string): Promise<Buffer> {
    const { page, errors, close } = await open(query);
    const mark = page.getByTestId('mark');
    await expect.poll(() => mark.locator('canvas').count()).toBe(1);
    expect(await mark.locator('[data-liquid]').getAttribute('data-liquid')).toBe('live');
    // Two frames, so the still frame has reached the screen.
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    const shot = await mark.screenshot();
    expect(errors).toEqual([]);
    await close();
    return shot;
  }

  async function distinctColours(png: Buffer): Promise<number> {
    const { page, close } = await open('?view=panes');
    const count = await page.evaluate(async (data) => {
      const image = new Image();
      image.src = `data:image/png;base64,${data}`;
      await image.decode();
      const canvas = document.createElement('canvas');
      canvas.width = image.width;
      canvas.height = image.height;
      const context = canvas.getContext('2d') as CanvasRenderingContext2D;
      context.drawImage(image, 0, 0);
      const pixels = context.getImageData(0, 0, image.width, image.height).data;
      const colours = new Set<number>();
      for (let index = 0; index < pixels.length; index += 4)
        colours.add((pixels[index]! << 16) | (pixels[index + 1]! << 8) | pixels[index + 2]!);
      return colours.size;
    }, png.toString('base64'));
    await close();
    return count;
  }

  it('draws the same pixels on every load with ?liquid-t=0', async () => {
    const first = await markShot('?view=mark&liquid-t=0');
    const second = await markShot('?view=mark&liquid-t=0');
    await writeFile(path.join(ARTIFACTS_DIR, 'look-mark.png'), first);
    expect(second.equals(first)).toBe(true);
    expect(await distinctColours(first)).toBeGreaterThan(200);
  });

  it('keeps running when liquid-t is not a number', async () => {
    const shot = await markShot('?view=mark&liquid-t=soon');
    expect(shot.length).toBeGreaterThan(0);
  });

  it('asks for no frame while the page is at rest, and moves again with the next input', async () => {
    const { page, errors, close } = await open('?view=mark');
    await expect.poll(() => page.getByTestId('mark').locator('canvas').count()).toBe(1);
    // Counts the frames the page asks for from here on: the marks are the only loop on it.
    await page.evaluate(() => {
      const counted = window as unknown as { asked: number };
      counted.asked = 0;
      const ask = window.requestAnimationFrame.bind(window);
      window.requestAnimationFrame = (callback) => {
        counted.asked += 1;
        return ask(callback);
      };
    });
    const asked = () => page.evaluate(() => (window as unknown as { asked: number }).asked);
    await page.mouse.move(20, 20);
    await expect.poll(asked).toBeGreaterThan(2);

    // Another window takes the focus.
    await page.evaluate(() => window.dispatchEvent(new Event('blur')));
    const atRest = await asked();
    await page.evaluate(() => new Promise((done) => setTimeout(done, 1_000)));
    expect(await asked()).toBe(atRest);

    await page.mouse.move(40, 40);
    await expect.poll(asked).toBeGreaterThan(atRest + 2);
    expect(errors).toEqual([]);
    await close();
  });

  it('makes its drawing context once, however often the library is left and shown again', async () => {
    const launcher = await startStaticServer(DIST_DIR);
    const context = await browser.newContext({ locale: 'en-US' });
    try {
      await context.addInitScript(() => {
        const counted = window as unknown as { contexts: number };
        counted.contexts = 0;
        const get = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (this: HTMLCanvasElement, kind: string, ...rest: unknown[]) {
          if (kind === 'webgl') counted.contexts += 1;
          return (get as (...args: unknown[]) => unknown).call(this, kind, ...rest);
        } as typeof get;
      });
      const page = await context.newPage();
      const errors: string[] = [];
      page.on('pageerror', (error) => errors.push(error.message));
      await page.goto(`${launcher.origin}/?select=example-two/bravo`, { waitUntil: 'networkidle' });
      const live = page.locator('[data-testid=library-screen] [data-liquid=live] canvas');
      await expect.poll(() => live.count()).toBe(1);
      const nav = page.locator('[data-testid=main-area] nav button');
      for (let visit = 0; visit < 3; visit += 1) {
        await nav.last().click();
        await expect.poll(() => page.locator('[data-testid=library-screen]').count()).toBe(0);
        await nav.first().click();
        await expect.poll(() => live.count()).toBe(1);
      }
      expect(await page.evaluate(() => (window as unknown as { contexts: number }).contexts)).toBe(1);
      // The kept canvas draws the mark again, not a blank square.
      await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
      const shot = await live.screenshot();
      await writeFile(path.join(ARTIFACTS_DIR, 'look-mark-again.png'), shot);
      expect(await distinctColours(shot)).toBeGreaterThan(50);
      expect(errors).toEqual([]);
    } finally {
      await context.close();
      await launcher.close();
    }
  });

  it('shows the still drawing without WebGL', async () => {
    const { page, errors, close } = await open('?view=mark', {}, noWebgl);
    const mark = page.getByTestId('mark');
    await expect.poll(() => mark.locator('[data-liquid]').getAttribute('data-liquid')).toBe('still');
    expect(await mark.locator('canvas').count()).toBe(0);
    // The drawing's code comes once the renderer has failed to start.
    await expect.poll(() => mark.locator('svg').count()).toBe(1);
    await mark.screenshot({ path: path.join(ARTIFACTS_DIR, 'look-gloss.png') });
    expect(errors).toEqual([]);
    await close();
  });
});
