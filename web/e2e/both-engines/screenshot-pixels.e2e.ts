import { describe, expect, it } from 'vitest';
import { shown } from '../engine/actions';
import { serveInEngine } from '../engine/served';
import { drawn, settled } from '../engine/wait';
import { decodePng } from '../png';
import { storageFor } from './views';

// The focus walk reads a screenshot's pixels in the test, not in the page: they must be the
// pixels the engine itself decodes from the same picture, across the library's gradients,
// pictures and text, in the engine's own way of writing PNG files.
const served = serveInEngine();

describe('a screenshot read by the tests', () => {
  it('holds the pixels the engine decodes from it', async () => {
    const page = await served.newPage({ storage: storageFor('dark', 'en') });
    try {
      await page.goto(`${served.origin}/?select=example-two/bravo`);
      await shown(page, '[data-list-row]');
      await settled(page);
      await drawn(page);
      const png = await page.screenshot();
      const picture = decodePng(png);
      // Every 7th pixel of every 5th row: a row's filter depends on the rows and pixels before it.
      const theEngines = await page.evaluate(
        (base64) =>
          new Promise<{ width: number; height: number; samples: number[][] }>((resolve, reject) => {
            const image = new Image();
            image.onerror = () => reject(new Error('the screenshot did not load'));
            image.onload = () => {
              const canvas = document.createElement('canvas');
              canvas.width = image.width;
              canvas.height = image.height;
              const context = canvas.getContext('2d', { willReadFrequently: true })!;
              context.drawImage(image, 0, 0);
              const data = context.getImageData(0, 0, image.width, image.height).data;
              const samples: number[][] = [];
              for (let y = 0; y < image.height; y += 5) {
                for (let x = 0; x < image.width; x += 7) samples.push([...data.subarray((y * image.width + x) * 4, (y * image.width + x) * 4 + 3)]);
              }
              resolve({ width: image.width, height: image.height, samples });
            };
            image.src = `data:image/png;base64,${base64}`;
          }),
        png.toString('base64'),
      );
      expect([picture.width, picture.height]).toEqual([theEngines.width, theEngines.height]);
      const ours: number[][] = [];
      for (let y = 0; y < picture.height; y += 5) for (let x = 0; x < picture.width; x += 7) ours.push(picture.rgb(x, y));
      const differing = ours.filter((pixel, index) => pixel.some((channel, at) => Math.abs(channel - theEngines.samples[index]![at]!) > 1));
      expect(differing.length, `of ${ours.length} pixels, first ${JSON.stringify(differing.slice(0, 3))}`).toBe(0);
      expect(new Set(ours.map((pixel) => pixel.join())).size).toBeGreaterThan(50);
    } finally {
      await page.close();
    }
  });
});
