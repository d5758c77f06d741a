import path from 'node:path';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { BACKDROPS } from '../src/lib/backgrounds/catalogue';
import { placeBackdrop } from '../src/lib/backgrounds/placement';
import { ARTIFACTS_DIR, serveBuiltPage } from './browser';
import { pagePerFile } from './page-per-file';

// The picture behind the library's hero, laid out by Chromium against the browser mock: a
// built-in picture where its entry places it, and the player's own pictures as the
// slideshow with its base colour, zoom and layers, or not at all in the light look.
const served = serveBuiltPage();

// The mock's own pictures (pictures the page serves) and the project it selects.
const FIRST_OWN_PICTURE = '/qel7/art/harbour-at-dusk.webp';
const SELECTED_BASE = 'rgb(27, 10, 16)';
const LIGHT_GROUND = 'rgb(245, 244, 247)';

const shared = pagePerFile(served, { viewport: { width: 1280, height: 800 }, locale: 'en-GB' });

async function open(query: string, storage: Record<string, string>): Promise<Page> {
  const page = await shared.start({ storage });
  await page.goto(`${served.server.origin}/?lang=en${query}`, { waitUntil: 'networkidle' });
  await page.locator('[data-list-row]').first().waitFor();
  return page;
}

const lookOf = (active: string) => ({ 'kelvoranth.themes': JSON.stringify({ active, custom: [] }) });

describe('the built-in picture', () => {
  const SIZES = [
    [1280, 800],
    [1600, 640],
    [900, 1000],
  ] as const;

  it.each(['hero-vista', 'tidewater-gate', 'ridge-of-echoes'])('%s sits where its anchor, target and split place it', async (id) => {
    const entry = BACKDROPS.find((backdrop) => backdrop.id === id)!;
    const page = await open('', { 'kelvoranth.backdrop': id, ...lookOf('dark') });
    const picture = page.locator(`img[src="${entry.src}"]`);
    await picture.waitFor({ state: 'attached' });
    for (const [width, height] of SIZES) {
      await page.setViewportSize({ width, height });
      const placed = await picture.evaluate((img) => {
        const box = img.parentElement!.getBoundingClientRect();
        const own = img.getBoundingClientRect();
        return { W: box.width, H: box.height, left: own.left - box.left, top: own.top - box.top, width: own.width, height: own.height };
      });
      const want = placeBackdrop(entry, placed.W, placed.H);
      for (const side of ['left', 'top', 'width', 'height'] as const) {
        expect(Math.abs(placed[side] - want[side]), `${id} at ${width}x${height}: ${side}`).toBeLessThan(1);
      }
    }
    await page.setViewportSize({ width: 1280, height: 800 });
    await page.screenshot({ path: path.join(ARTIFACTS_DIR, `hero-backdrop-${id}.png`) });
  });
});

describe("the player's own pictures", () => {
  it('show from the first, over the seed’s base colour, growing slowly under the four layers', async () => {
    const page = await open('&own', lookOf('dark'));
    const ambient = page.getByTestId('ambient-backdrop');
    expect(await ambient.evaluate((box) => getComputedStyle(box).backgroundColor)).toBe(SELECTED_BASE);
    const shown = ambient.locator('img[data-shown="true"]');
    expect(await shown.getAttribute('src')).toBe(FIRST_OWN_PICTURE);
    const scale = () => shown.evaluate((img) => new DOMMatrix(getComputedStyle(img).transform).a);
    // It grows from 1.04 towards 1.1 while it is shown.
    await expect.poll(scale).toBeGreaterThan(1.045);
    expect(await scale()).toBeLessThanOrEqual(1.1);
    await expect.poll(() => shown.evaluate((img) => getComputedStyle(img).opacity)).toBe('1');

    const layers = await ambient.locator('[data-layer]').evaluateAll((elements) =>
      elements.map((element) => {
        const style = getComputedStyle(element);
        return { name: element.getAttribute('data-layer'), image: style.backgroundImage.slice(0, 15), opacity: style.opacity, blend: style.mixBlendMode };
      }),
    );
    expect(layers).toEqual([
      { name: 'light', image: 'radial-gradient', opacity: '1', blend: 'normal' },
      { name: 'grain', image: 'url("data:image', opacity: '0.09', blend: 'overlay' },
      { name: 'left', image: 'linear-gradient', opacity: '1', blend: 'normal' },
      { name: 'top', image: 'linear-gradient', opacity: '1', blend: 'normal' },
    ]);
    await page.screenshot({ path: path.join(ARTIFACTS_DIR, 'hero-backdrop-own-dark.png') });
  });

  it('are not shown in the light look: the hero stands on the ground colour', async () => {
    const page = await open('&own', lookOf('light'));
    const ambient = page.getByTestId('ambient-backdrop');
    await ambient.waitFor({ state: 'attached' });
    expect(await ambient.locator('img').count()).toBe(0);
    expect(await page.locator('img[src*="/qel7/"]').count()).toBe(0);
    expect(await ambient.evaluate((box) => getComputedStyle(box).backgroundColor)).toBe(LIGHT_GROUND);
    await page.screenshot({ path: path.join(ARTIFACTS_DIR, 'hero-backdrop-own-light.png') });
  });
});
