import { mkdir, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { describe, expect, it } from 'vitest';
import { ARTIFACTS_DIR } from '../browser';
import { clickOn, shown } from '../engine/actions';
import type { EnginePage } from '../engine/engine';
import { serveInEngine } from '../engine/served';
import { drawn, settled, until } from '../engine/wait';
import { type Language, type Look, storageFor } from './views';

// The surfaces that lie over other content, where what is beneath must not show through: a
// dialog over a dialog, an open menu (the language list), and the band at the top of the
// scrolled library, under the window buttons and the page names. Each is read as the engine
// paints it (its background composited over nothing is fully opaque) and saved as a picture,
// in both looks, in German (long words) and in Persian (right to left). KV_E2E_SHOTS names the
// folder for the pictures; they go to the artifacts otherwise.

const served = serveInEngine();
const FOLDER = process.env.KV_E2E_SHOTS ?? ARTIFACTS_DIR;

const VARIANTS: [Language, Look][] = [
  ['en', 'dark'],
  ['en', 'light'],
  ['de', 'dark'],
  ['fa', 'light'],
];

/**
 * The alpha of an element's own paint: its background colour over its background pictures,
 * as the engine computes them. A gradient's colours count with its own alpha; 1 is opaque.
 */
function ownAlpha(selector: string): number[] {
  const alphaOf = (colour: string): number => {
    const numbers = colour.match(/[\d.]+/g)?.map(Number) ?? [];
    if (colour.startsWith('rgba') || colour.includes('/')) return numbers[3] ?? 1;
    if (colour.startsWith('color(')) return colour.includes('/') ? (numbers.at(-1) ?? 1) : 1;
    return colour === 'transparent' ? 0 : 1;
  };
  return [...document.querySelectorAll<HTMLElement>(selector)]
    .filter((element) => element.getClientRects().length > 0)
    .map((element) => {
      const style = getComputedStyle(element);
      const layers = [alphaOf(style.backgroundColor)];
      for (const stop of style.backgroundImage.match(/rgba?\([^)]*\)/g) ?? []) layers.push(alphaOf(stop));
      // Layers over each other: what lets the ground through is the product of what each lets through.
      const through = layers.reduce((left, alpha) => left * (1 - alpha), 1);
      return Math.round((1 - through) * 1000) / 1000;
    });
}

async function save(page: EnginePage, name: string): Promise<void> {
  await drawn(page);
  await mkdir(FOLDER, { recursive: true });
  await writeFile(path.join(FOLDER, `${page.engine}-surfaces-${name}.png`), await page.screenshot());
}

describe.each(VARIANTS)('in %s, %s', (language, look) => {
  const open = async (query: string) => {
    const page = await served.newPage({ storage: storageFor(look, language) });
    const search = new URLSearchParams(query);
    if (language !== 'en') search.set('lang', language);
    await page.goto(`${served.origin}/?${search.toString()}`);
    await shown(page, '[data-list-row]');
    await until(page, 'the fonts to load', () => document.fonts.status === 'loaded');
    return page;
  };

  it('a dialog over a dialog, an open menu and the scrolled top band hide what lies beneath them', async () => {
    // The install folder moved and an import failed: the back end raises both questions at once.
    const page = await open('move&importerror&select=example-two/bravo');
    try {
      await until(page, 'two dialogs', () => document.querySelectorAll('[role=dialog],[role=alertdialog]').length === 2);
      await settled(page);
      await save(page, `dialog-over-dialog-${language}-${look}`);
      const dialogs = await page.evaluate(ownAlpha, '[role=dialog],[role=alertdialog]');
      // Each answered from its own footer, the upper first.
      for (let left = 2; left > 0; left -= 1) {
        await clickOn(page, { css: '[role=dialog] footer button, [role=alertdialog] footer button', nth: -1 });
        await until(page, 'a dialog to close', (count) => document.querySelectorAll('[role=dialog],[role=alertdialog]').length < count, left);
      }

      // The library scrolled to its end: the band is in, with the details passing under it.
      await page.evaluate(() => {
        const column = document.querySelector('[data-testid=library-screen] > div.overflow-y-auto')!;
        column.scrollTo({ top: column.scrollHeight });
      });
      await until(page, 'the band to show', () => getComputedStyle(document.querySelector('[data-testid=top-band]')!).opacity === '1');
      await settled(page);
      await save(page, `top-band-${language}-${look}`);
      const band = await page.evaluate(ownAlpha, '[data-testid=top-band]');

      // The language list in Settings > General, open over the pane.
      await clickOn(page, { css: '[data-testid=main-area] nav button', nth: -1 });
      await clickOn(page, { css: 'button[data-pane=general]' });
      await clickOn(page, { css: '#settings-pane [role=combobox]' });
      await shown(page, '[role=listbox]');
      await settled(page);
      await save(page, `language-menu-${language}-${look}`);
      const menu = await page.evaluate(ownAlpha, '[role=listbox]');
      // Read at each place, told at the end: each picture is saved even where an earlier one fails.
      expect({ dialogs, band, menu }).toEqual({ dialogs: [1, 1], band: [1], menu: [1] });
      expect(await page.errors()).toEqual([]);
    } finally {
      await page.close();
    }
  });
});
