import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { describe, expect, it } from 'vitest';
import { clickOn, shown } from '../engine/actions';
import type { EnginePage } from '../engine/engine';
import { serveInEngine } from '../engine/served';
import { drawn, settled, until } from '../engine/wait';
import { storageFor } from './views';

// An install as a player watches it: the big button stays drawn from its first step on, the
// More button beside it stays where it is while the status line under both changes, and the
// end comes with one notice that says what is ready and what to do next.
const served = serveInEngine();
const SHOTS = process.env.KV_E2E_SHOTS;

interface Box {
  left: number;
  top: number;
  width: number;
  height: number;
}

const boxOf = (page: EnginePage, css: string) =>
  page.evaluate((selector) => {
    const box = document.querySelector(selector)?.getBoundingClientRect();
    return box ? { left: box.left, top: box.top, width: box.width, height: box.height } : null;
  }, css);

/** The colour drawn at a point of the viewport, read from a screenshot of it. */
async function colourAt(page: EnginePage, x: number, y: number): Promise<[number, number, number]> {
  const png = (await page.screenshot()).toString('base64');
  return page.evaluate(
    ({ data, x, y }) =>
      new Promise<[number, number, number]>((resolve, reject) => {
        const image = new Image();
        image.onload = () => {
          const scale = image.width / window.innerWidth;
          const canvas = document.createElement('canvas');
          canvas.width = image.width;
          canvas.height = image.height;
          const context = canvas.getContext('2d')!;
          context.drawImage(image, 0, 0);
          const [r, g, b] = context.getImageData(Math.round(x * scale), Math.round(y * scale), 1, 1).data;
          resolve([r!, g!, b!]);
        };
        image.onerror = () => reject(new Error('the screenshot did not load'));
        image.src = `data:image/png;base64,${data}`;
      }),
    { data: png, x, y },
  );
}

describe('an install from its first step to its end', () => {
  it('draws the big button, keeps More in place and ends with one notice', async () => {
    const page = await served.newPage({ storage: storageFor('dark', 'en') });
    try {
      // The build holds until the checks of the running install are done, however loaded the machine.
      await page.goto(`${served.origin}/?select=example-one/alpha&platform=linux&holdbuild&holdtoasts`);
      await clickOn(page, { css: '[data-testid=hero-action]' });
      // As a player would: once the dialog has opened. A press while it is still opening can
      // fall before it takes presses, on a busy machine.
      await shown(page, '[role=dialog] input[type=checkbox]');
      await settled(page);
      await clickOn(page, { css: '[role=dialog] input[type=checkbox]' });
      await until(page, 'the trust box to be ticked', () => (document.querySelector('[role=dialog] input[type=checkbox]') as HTMLInputElement | null)?.checked === true);
      const more = (await boxOf(page, 'button[aria-label=More]')) as Box;
      await clickOn(page, { css: '[role=dialog] button', name: 'Install' });

      // Whichever step the page shows first: the button is drawn, in its accent colour beside its
      // spinner and label, not the picture behind it.
      await until(page, 'the install to show as running', () => document.querySelector('[data-testid=hero-action][aria-busy=true]') !== null);
      await drawn(page);
      const button = (await boxOf(page, '[data-testid=hero-action]')) as Box;
      const [r, g, b] = await colourAt(page, button.left + 12, button.top + button.height / 2);
      expect(r, `the button's colour ${r},${g},${b}`).toBeGreaterThan(g + 60);
      expect(r).toBeGreaterThan(b);
      // A running step's status line ("Downloading the project · View log", "Building (the first
      // time takes several minutes) · View log") is far longer than "Not installed": More stays put.
      expect((await boxOf(page, 'button[aria-label=More]'))?.left).toBe(more.left);

      await page.evaluate(() => (globalThis as { kelvoranthMockEndBuild?: () => void }).kelvoranthMockEndBuild?.());
      await shown(page, '[data-sonner-toast]');
      const toast = await until(page, 'the end notice', () => document.querySelector('[data-sonner-toast]')?.textContent);
      expect(toast).toContain('Example Alpha is installed');
      expect(toast).toContain('Ready to play.');
      await until(page, 'the notice to stand still', () =>
        [...document.querySelectorAll('[data-sonner-toast]')].every((item) => item.getAnimations().every((animation) => animation.playState !== 'running')),
      );
      await drawn(page);
      if (SHOTS) {
        mkdirSync(SHOTS, { recursive: true });
        writeFileSync(path.join(SHOTS, `install-end-toast-${page.engine}.png`), await page.screenshot());
      }
      await until(page, 'the big button to offer Play', () => document.querySelector('[data-testid=hero-action]')?.textContent === 'Play');
      expect(await page.evaluate(() => document.querySelectorAll('[data-sonner-toast]').length)).toBe(1);
      expect(await page.errors()).toEqual([]);
    } finally {
      await page.close();
    }
  });
});
