import type { Page } from 'playwright-core';

/**
 * How many pixels of two pictures of the same size differ by more than the rasteriser's own
 * rounding: an anti-aliased edge drawn again on another layer can come out a few steps apart.
 */
export function changedPixels(page: Page, before: Buffer, after: Buffer): Promise<number> {
  return page.evaluate(
    async ([first, second]) => {
      const pixels = async (base64: string) => {
        // The page's policy admits data: pictures, not data: fetches.
        const bitmap = new Image();
        bitmap.src = `data:image/png;base64,${base64}`;
        await bitmap.decode();
        const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
        const context = canvas.getContext('2d')!;
        context.drawImage(bitmap, 0, 0);
        return context.getImageData(0, 0, bitmap.width, bitmap.height).data;
      };
      const [a, b] = await Promise.all([pixels(first!), pixels(second!)]);
      if (a.length !== b.length) return Number.POSITIVE_INFINITY;
      let changed = 0;
      for (let at = 0; at < a.length; at += 4) {
        if ([0, 1, 2].some((channel) => Math.abs(a[at + channel]! - b[at + channel]!) > 16)) changed += 1;
      }
      return changed;
    },
    [before.toString('base64'), after.toString('base64')],
  );
}
