import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { describe, expect, it } from 'vitest';
import { DIST_DIR } from '../browser';
import { clickOn } from '../engine/actions';
import { serveInEngine } from '../engine/served';
import { until } from '../engine/wait';
import { storageFor } from './views';

// A toast comes in at the top right, under the page names and the window's buttons. Had it come
// in across them, a press aimed at "Settings" while the launcher's new release is announced
// would land on the toast's "Update" instead. Where it starts to come in and to go is read from
// the engine, and every frame drawn on its way is watched as well.
const served = serveInEngine();

/** The built chunk of the toasts' library, held back so that the toast comes while it is watched. */
function toastsChunk(): string {
  const assets = path.join(DIST_DIR, 'assets');
  const file = readdirSync(assets).find((name) => name.endsWith('.js') && readFileSync(path.join(assets, name), 'utf8').includes('data-sonner-toaster'));
  if (!file) throw new Error('no chunk of the toasts in the built page');
  return `/assets/${file}`;
}

interface Watched {
  frames: number;
  /** The highest top edge a toast had, and the bottom of the page names. */
  highest: number;
  namesBottom: number;
  /** A name or window button for each frame in which a press on it would have landed on a toast. */
  covered: string[];
}

describe('a toast on its way', () => {
  it('never passes over the page names or the window buttons, coming or going', async () => {
    const page = await served.newPage({ storage: storageFor('dark', 'en') });
    const release = served.hold(toastsChunk());
    try {
      await page.goto(`${served.origin}/?update=1&platform=linux&holdtoasts`);
      await until(page, 'the library', () => document.querySelector('[data-list-row]') !== null);
      await page.evaluate(() => {
        const watched = { frames: 0, highest: Infinity, namesBottom: 0, covered: [] as string[] };
        (window as unknown as { __watched: typeof watched }).__watched = watched;
        const targets = [...document.querySelectorAll<HTMLElement>('[data-testid=main-area] nav button, [data-testid=main-area] .drag button')];
        const frame = () => {
          watched.frames += 1;
          for (const toast of document.querySelectorAll('[data-sonner-toast]')) watched.highest = Math.min(watched.highest, toast.getBoundingClientRect().top);
          for (const target of targets) {
            const box = target.getBoundingClientRect();
            watched.namesBottom = Math.max(watched.namesBottom, box.bottom);
            const found = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
            if (found?.closest('[data-sonner-toast]')) watched.covered.push(target.textContent || target.getAttribute('aria-label') || '?');
          }
          requestAnimationFrame(frame);
        };
        requestAnimationFrame(frame);
      });
      release();
      await until(page, 'the announcement', () => document.querySelector('[data-sonner-toast][data-mounted=true]') !== null);
      // Where the engine sets the toast as it starts to come in and as it starts to go, read
      // from a still copy in each state: a busy machine may draw no frame in the middle of either.
      const ends = await page.evaluate(() => {
        const toast = document.querySelector('[data-sonner-toast]')!;
        const placed = (state: Record<string, string>) => {
          const copy = toast.cloneNode(true) as HTMLElement;
          copy.style.transition = 'none';
          for (const [name, value] of Object.entries(state)) copy.setAttribute(name, value);
          toast.parentElement!.append(copy);
          const found = { top: copy.getBoundingClientRect().top, pointerEvents: getComputedStyle(copy).pointerEvents };
          copy.remove();
          return found;
        };
        return {
          coming: placed({ 'data-mounted': 'false' }),
          going: placed({ 'data-removed': 'true', 'data-front': 'true', 'data-swipe-out': 'false' }),
        };
      });
      // Fully in, then closed from its own button: the way out is watched as well.
      await new Promise((resolve) => setTimeout(resolve, 800));
      await clickOn(page, { css: '[data-sonner-toast] [data-close-button]' });
      await until(page, 'the toast gone', () => document.querySelector('[data-sonner-toast]') === null);
      const watched = await page.evaluate(() => (window as unknown as { __watched: Watched }).__watched);
      const { coming, going } = ends;
      expect(coming.top).toBeGreaterThanOrEqual(watched.namesBottom);
      expect(going.top).toBeGreaterThanOrEqual(watched.namesBottom);
      expect(going.pointerEvents).toBe('none');
      expect(watched.frames).toBeGreaterThan(0);
      expect(watched.covered).toEqual([]);
      expect(watched.highest).toBeGreaterThanOrEqual(watched.namesBottom);
    } finally {
      release();
      await page.close();
    }
  });
});
