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
      // Read from the bottom row up: the decoder undoes a row's filter only when first asked for it.
      const ours: number[][] = [];
      for (let y = picture.height - 1 - ((picture.height - 1) % 5); y >= 0; y -= 5) {
        const row: number[][] = [];
        for (let x = 0; x < picture.width; x += 7) row.push(picture.rgb(x, y));
        ours.unshift(...row);
      }
      const differing = ours.filter((pixel, index) => pixel.some((channel, at) => Math.abs(channel - theEngines.samples[index]![at]!) > 1));
      expect(differing.length, `of ${ours.length} pixels, first ${JSON.stringify(differing.slice(0, 3))}`).toBe(0);
      expect(new Set(ours.map((pixel) => pixel.join())).size).toBeGreaterThan(50);

      // A part of the viewport holds the whole's pixels at the same places, in both engines' ways
      // of taking it; the part lies across the hero's picture and the list, off the pixel grid's origin.
      const area = { x: 203, y: 117, width: 301, height: 77 };
      const part = await page.screenshotOf(area);
      const taken = part.area ?? { x: 0, y: 0, width: picture.width, height: picture.height };
      const partPicture = decodePng(part.png);
      expect([partPicture.width, partPicture.height]).toEqual([taken.width, taken.height]);
      const apart: string[] = [];
      for (let y = area.y; y < area.y + area.height; y += 3) {
        for (let x = area.x; x < area.x + area.width; x += 5) {
          const [whole, inPart] = [picture.rgb(x, y), partPicture.rgb(x - taken.x, y - taken.y)];
          if (whole.some((channel, at) => Math.abs(channel - inPart[at]!) > 1)) apart.push(`${x},${y}: ${whole} against ${inPart}`);
        }
      }
      expect(apart.slice(0, 3), `${apart.length} pixels differ`).toEqual([]);
    } finally {
      await page.close();
    }
  });
});
