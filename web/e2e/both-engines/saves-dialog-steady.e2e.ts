import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { clickOn, shown } from '../engine/actions';
import type { EnginePage } from '../engine/engine';
import { serveInEngine } from '../engine/served';
import { settled, until } from '../engine/wait';

// The saves dialog under the pointer: what it shows changes (a tab with three saves, one with
// none, one with a checkpoint; the row under the list turning into the naming field), and
// nothing the player may be about to click moves. And the checkpoint's name saved with Enter.

const served = serveInEngine();
const DIALOG = '[role=dialog]';

/** The tops and lefts of the tab strip, the list and the footer's buttons, rounded to whole pixels. */
function places(dialog: string): string {
  const at = (css: string) => {
    const element = document.querySelector(`${dialog} ${css}`);
    if (!element) return `${css}: none`;
    const box = element.getBoundingClientRect();
    return `${css}: ${Math.round(box.left)},${Math.round(box.top)} ${Math.round(box.height)}`;
  };
  return [at('[role=radiogroup]:not(.overflow-y-auto)'), at('[role=radiogroup].overflow-y-auto'), at('footer')].join(' | ');
}

describe('the saves dialog', () => {
  let page: EnginePage;
  beforeEach(async () => {
    page = await served.newPage({ storage: { 'kelvoranth.themes': JSON.stringify({ active: 'dark', custom: [] }) } });
    await page.goto(`${served.origin}/?select=example-two/bravo`);
    await shown(page, '[data-list-row]');
    await clickOn(page, { css: '[data-testid=hero-action]' });
    await shown(page, `${DIALOG} [role=radiogroup].overflow-y-auto [role=radio]`);
    await settled(page);
  });
  afterEach(async () => {
    await page.close();
  });

  it('keeps its tabs, its list and its buttons in place while its list and the row under it change', async () => {
    const first = await page.evaluate(places, DIALOG);
    // Each tab in turn: the other builds' list is empty, the favourites hold one checkpoint.
    for (const nth of [1, 2, 0]) {
      await clickOn(page, { css: `${DIALOG} [role=radiogroup]:not(.overflow-y-auto) [role=radio]`, nth });
      await until(page, 'the tab to open', (n) => document.querySelectorAll('[role=dialog] [role=radiogroup]:not(.overflow-y-auto) [role=radio]')[n]?.getAttribute('aria-checked') === 'true', nth);
      await settled(page);
      expect(await page.evaluate(places, DIALOG)).toBe(first);
    }
    // Add to favourites: the row under the list becomes the naming field.
    await clickOn(page, { css: `${DIALOG} button:has(svg.lucide-star)` });
    await shown(page, `${DIALOG} input`);
    await settled(page);
    expect(await page.evaluate(places, DIALOG)).toBe(first);
  });

  it('saves the checkpoint when Enter is pressed in its name, as its button does', async () => {
    await clickOn(page, { css: `${DIALOG} button:has(svg.lucide-star)` });
    await shown(page, `${DIALOG} input`);
    // Enter on an empty name does nothing: the button would not take a click either.
    await page.press('Enter');
    expect(await page.evaluate(() => document.activeElement?.tagName)).toBe('INPUT');
    await page.type('Boss beaten');
    await page.press('Enter');
    // Saved: the dialog is back at its list, on the favourites tab, and the toast says so.
    await until(page, 'the list again', () => document.querySelector('[role=dialog] input') === null);
    await until(page, 'the toast', () => document.querySelector('[data-sonner-toast]')?.textContent?.includes('Added to favourites'));
  });
});
