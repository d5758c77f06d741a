import { existsSync } from 'node:fs';
import { mkdtemp, readFile, readdir, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import type { ConsoleMessage } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { ensurePictures, lossyWebpSize, type PictureEntry } from '../../tools/backdrop-pictures/index.mjs';
import { BACKDROPS } from '../src/lib/backgrounds/catalogue';
import { ARTIFACTS_DIR, DIST_DIR, serveBuiltPage } from './browser';
import { pagePerFile } from './page-per-file';

const HERO = '/qel7/hero-bg.webp';
// Drawing and encoding full-size pictures takes a while on a busy machine.
const DRAWING = 180_000;

/** The sizes the page ships, derived from the catalogue alone. */
function expectedSizes(entry: PictureEntry) {
  if (entry.src === HERO) return { picture: [2707, 2000], screen: [1600, 1182], thumb: [320, 180] };
  const width = Math.round(entry.aspect * 1641);
  return { picture: [width, 1641], screen: [1600, width === 2768 ? 949 : 821], thumb: [320, width === 2768 ? 208 : 180] };
}

/** One line per file that is missing, not a lossy WebP, or of the wrong size. */
async function pictureProblems(root: string, entries: readonly PictureEntry[]) {
  const problems: string[] = [];
  for (const entry of entries) {
    const sizes = expectedSizes(entry);
    for (const [file, [width, height]] of [
      [entry.src, sizes.picture],
      [entry.screen, sizes.screen],
      [entry.thumb, sizes.thumb],
    ] as const) {
      const full = path.join(root, file);
      if (!existsSync(full)) {
        problems.push(`${file}: missing`);
        continue;
      }
      const size = lossyWebpSize(await readFile(full));
      if (typeof size === 'string') problems.push(`${file}: ${size}`);
      else if (size.width !== width || size.height !== height) {
        problems.push(`${file}: ${size.width} x ${size.height}, not ${width} x ${height}`);
      }
    }
  }
  return problems;
}

async function filesUnder(root: string) {
  const entries = await readdir(root, { recursive: true, withFileTypes: true });
  return entries
    .filter((entry) => entry.isFile())
    .map((entry) => path.relative(root, path.join(entry.parentPath, entry.name)))
    .sort();
}

// A small catalogue with every kind of entry: the default picture, a wide and a narrow
// artwork and two screenshots of one set.
const SAMPLE = ['hero-vista', 'harbour-at-dusk', 'lantern-market', 'old-harbour-01', 'old-harbour-02'].map((id) => {
  const entry = BACKDROPS.find((backdrop) => backdrop.id === id);
  if (!entry) throw new Error(`the catalogue has no ${id}`);
  return entry;
});

let scratch: string;

beforeAll(async () => {
  scratch = await mkdtemp(path.join(os.tmpdir(), 'kv-pictures-'));
});

afterAll(async () => {
  await rm(scratch, { recursive: true, force: true });
});

describe('the built page', () => {
  it('ships every catalogue picture and thumbnail as lossy WebP at its size, with the logo and the tile', async () => {
    expect(await pictureProblems(DIST_DIR, BACKDROPS)).toEqual([]);
    expect(existsSync(path.join(DIST_DIR, 'qel7/art/hero-vista.webp'))).toBe(false);
    const tile = await readFile(path.join(DIST_DIR, 'patterns/update-tile.svg'), 'utf8');
    expect(tile).toMatch(/^<svg [^>]*width="240" height="240"/);
    expect(await readFile(path.join(DIST_DIR, 'qel7/logo.svg'), 'utf8')).toMatch(/^<svg /);
  });
});

const served = serveBuiltPage();

describe('the pictures in Chromium, on the mock', () => {
  const shared = pagePerFile(served, { viewport: { width: 1280, height: 800 }, locale: 'en-GB' });

  // A screen of more pixels needs a context of its own: a page cannot change its scale.
  async function pageAtScale(deviceScaleFactor: number) {
    if (deviceScaleFactor === 1) return shared.start();
    const context = await served.browser.newContext({ viewport: { width: 1280, height: 800 }, deviceScaleFactor, locale: 'en-GB' });
    shared.afterCase(() => context.close());
    return context.newPage();
  }

  async function openLibrary(deviceScaleFactor = 1) {
    const page = await pageAtScale(deviceScaleFactor);
    const errors: string[] = [];
    const onError = (error: Error) => errors.push(error.message);
    const onConsole = (message: ConsoleMessage) => {
      if (message.type() === 'error') errors.push(message.text());
    };
    page.on('pageerror', onError);
    page.on('console', onConsole);
    shared.afterCase(() => page.off('pageerror', onError).off('console', onConsole));
    await page.goto(`${served.server.origin}/?lang=en`, { waitUntil: 'networkidle' });
    await page.locator('[data-list-row]').first().waitFor();
    return { page, errors };
  }

  it.each([
    ['its screen-sized copy in a window that needs no more', 1, '/qel7/screen/hero-bg.webp', [1600, 1182]],
    ['the full picture on a screen of twice the pixels', 2, HERO, [2707, 2000]],
  ] as const)('shows the default picture behind the hero: %s', async (_, scale, chosen, natural) => {
    const { page, errors } = await openLibrary(scale);
    const hero = page.locator(`img[src="${HERO}"]`);
    await hero.waitFor({ state: 'attached' });
    const shown = await hero.evaluate(async (image: HTMLImageElement) => {
      await image.decode();
      // A picture chosen from a set reports its size scaled to the set's widths; the file's own
      // size comes from loading it alone.
      const alone = new Image();
      alone.src = image.currentSrc;
      await alone.decode();
      return { source: new URL(image.currentSrc).pathname, size: [alone.naturalWidth, alone.naturalHeight] };
    });
    expect(shown).toEqual({ source: chosen, size: natural });
    await page.screenshot({ path: path.join(ARTIFACTS_DIR, `pictures-hero-${scale}x.png`) });
    expect(errors).toEqual([]);
  });

  it('decodes every thumbnail the picker offers at its size', async () => {
    const { page, errors } = await openLibrary();
    const thumbs = BACKDROPS.map((entry) => entry.thumb);
    // Laid out as a sheet over the page, so the screenshot shows what the browser drew.
    const sizes = await page.evaluate(async (sources) => {
      const sheet = document.createElement('div');
      sheet.style.cssText = 'position:fixed;inset:0;z-index:99999;display:flex;flex-wrap:wrap;align-items:flex-start;align-content:flex-start;gap:2px;background:#000;overflow:hidden';
      document.body.append(sheet);
      return Promise.all(
        sources.map(async (source) => {
          const image = new Image();
          image.style.width = '80px';
          image.src = source;
          sheet.append(image);
          try {
            await image.decode();
            return `${source} ${image.naturalWidth} x ${image.naturalHeight}`;
          } catch {
            return `${source} did not load`;
          }
        }),
      );
    }, thumbs);
    expect(sizes).toEqual(
      BACKDROPS.map((entry) => `${entry.thumb} ${expectedSizes(entry).thumb.join(' x ')}`),
    );
    await page.screenshot({ path: path.join(ARTIFACTS_DIR, 'pictures-thumbnails.png') });
    expect(errors).toEqual([]);
  });
});

describe('the picture generator', () => {
  it(
    'draws the same bytes on every run, however many lanes it uses',
    async () => {
      const first = path.join(scratch, 'first');
      const second = path.join(scratch, 'second');
      await ensurePictures({ entries: SAMPLE, folder: first, lanes: 3 });
      await ensurePictures({ entries: SAMPLE, folder: second, lanes: 1 });
      const files = await filesUnder(path.join(first, 'page'));
      expect(files).toEqual(await filesUnder(path.join(second, 'page')));
      expect(files).toHaveLength(SAMPLE.length * 3 + 2);
      for (const file of files) {
        const [a, b] = await Promise.all([readFile(path.join(first, 'page', file)), readFile(path.join(second, 'page', file))]);
        expect(a.equals(b), file).toBe(true);
      }
      expect(await pictureProblems(path.join(first, 'page'), SAMPLE)).toEqual([]);
    },
    DRAWING,
  );

  it(
    'draws again only when the catalogue changes, dropping pictures of removed entries',
    async () => {
      const folder = path.join(scratch, 'stamped');
      expect((await ensurePictures({ entries: SAMPLE, folder })).drawn).toBe(true);
      expect((await ensurePictures({ entries: SAMPLE, folder })).drawn).toBe(false);

      const moved = SAMPLE.slice(0, 2).map((entry, i) => (i === 1 ? { ...entry, anchor: entry.anchor / 2 } : entry));
      expect((await ensurePictures({ entries: moved, folder })).drawn).toBe(true);
      const files = await filesUnder(path.join(folder, 'page'));
      expect(files).not.toContain('qel7/shots/old-harbour-01.webp');
      expect(files).toContain('qel7/art/harbour-at-dusk.webp');

      // A file lost from the folder is drawn again even though the stamp still matches.
      await rm(path.join(folder, 'page/qel7/art/thumbs/harbour-at-dusk.webp'));
      expect((await ensurePictures({ entries: moved, folder })).drawn).toBe(true);
    },
    DRAWING,
  );

  it(
    'the size check names a missing file, a wrong size and a file that is no WebP',
    async () => {
      const folder = path.join(scratch, 'damaged');
      await ensurePictures({ entries: SAMPLE, folder });
      const page = path.join(folder, 'page');
      await rm(path.join(page, 'qel7/shots/old-harbour-02.webp'));
      // A full picture where its thumbnail belongs.
      await writeFile(path.join(page, 'qel7/art/thumbs/lantern-market.webp'), await readFile(path.join(page, 'qel7/art/lantern-market.webp')));
      await writeFile(path.join(page, 'qel7/shots/thumbs/old-harbour-01.webp'), await readFile(path.join(page, 'qel7/logo.svg')));
      expect(await pictureProblems(page, SAMPLE)).toEqual([
        '/qel7/art/thumbs/lantern-market.webp: 2768 x 1641, not 320 x 208',
        '/qel7/shots/thumbs/old-harbour-01.webp: not a WebP file',
        '/qel7/shots/old-harbour-02.webp: missing',
      ]);
    },
    DRAWING,
  );

  const wide = SAMPLE[1]!;
  const shot = SAMPLE[3]!;
  it.each([
    ['a parent step', { ...wide, id: '..', src: '/qel7/art/...webp', thumb: '/qel7/art/thumbs/...webp' }, 'Picture id ".." is not a plain file name.'],
    ['a path', { ...wide, id: 'a/b', src: '/qel7/art/a/b.webp', thumb: '/qel7/art/thumbs/a/b.webp' }, 'Picture id "a/b" is not a plain file name.'],
    ['a back-slash', { ...wide, id: 'a\\b' }, 'Picture id "a\\\\b" is not a plain file name.'],
    ['an empty id', { ...wide, id: '' }, 'Picture id "" is not a plain file name.'],
    ['a hidden name', { ...wide, id: '.hidden' }, 'Picture id ".hidden" is not a plain file name.'],
    ['a space', { ...wide, id: 'two words' }, 'Picture id "two words" is not a plain file name.'],
    ['capitals', { ...wide, id: 'Harbour' }, 'Picture id "Harbour" is not a plain file name.'],
    [
      'a picture path that climbs out',
      { ...wide, src: '/qel7/art/../../harbour-at-dusk.webp' },
      'Picture "harbour-at-dusk" has the src "/qel7/art/../../harbour-at-dusk.webp"; it must be "/qel7/art/harbour-at-dusk.webp".',
    ],
    [
      'a screen-sized copy that climbs out',
      { ...wide, screen: '/qel7/art/screen/../../harbour-at-dusk.webp' },
      'Picture "harbour-at-dusk" has the screen "/qel7/art/screen/../../harbour-at-dusk.webp"; it must be "/qel7/art/screen/harbour-at-dusk.webp".',
    ],
    [
      'a screenshot thumbnail among the artwork',
      { ...shot, thumb: '/qel7/art/thumbs/old-harbour-01.webp' },
      'Picture "old-harbour-01" has the thumb "/qel7/art/thumbs/old-harbour-01.webp"; it must be "/qel7/shots/thumbs/old-harbour-01.webp".',
    ],
    ['an unknown shape', { ...wide, aspect: 1 }, 'Picture "harbour-at-dusk" has the aspect 1, which no picture size has.'],
  ])('refuses an entry with %s', async (_name, entry, message) => {
    const folder = path.join(scratch, 'refused');
    await expect(ensurePictures({ entries: [SAMPLE[0]!, entry], folder })).rejects.toThrow(message);
    expect(existsSync(folder)).toBe(false);
  });

  it('refuses a catalogue that names one picture twice or two default pictures', async () => {
    const folder = path.join(scratch, 'refused');
    await expect(ensurePictures({ entries: [wide, { ...wide }], folder })).rejects.toThrow('Picture id "harbour-at-dusk" appears twice.');
    await expect(ensurePictures({ entries: [SAMPLE[0]!, { ...SAMPLE[0]!, id: 'second-hero', thumb: '/qel7/art/thumbs/second-hero.webp' }], folder })).rejects.toThrow(
      `2 pictures claim ${HERO}; only the default one may.`,
    );
    expect(existsSync(folder)).toBe(false);
  });
});
