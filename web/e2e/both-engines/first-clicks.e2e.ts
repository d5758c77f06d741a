import { describe, expect, it } from 'vitest';
import { shown } from '../engine/actions';
import { serveInEngine } from '../engine/served';
import { until } from '../engine/wait';
import { storageFor } from './views';

// A tooltip names the control under the pointer and nothing more. One that stays open while the
// pointer moves on, over its neighbour, takes that neighbour's click: the sidebar's foot lost
// its first click on "Add a build" so, after the pointer had rested on the job strip's log icon
// or on the fold button beside it.
const served = serveInEngine();

const ADD_A_BUILD = '[data-testid=sidebar] button:has(svg.lucide-folder-plus)';

interface Box {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

describe('a first click on Add a build', () => {
  it.each([
    ['the job strip’s log icon', '[data-testid=job-bar] button:has(svg.lucide-file-text)'],
    ['the fold button', '[data-testid=sidebar] button:has(svg.lucide-panel-left-close)'],
  ])('opens the import dialog after the pointer rested on %s', async (_, trigger) => {
    const page = await served.newPage({ storage: storageFor('dark', 'en') });
    try {
      await page.goto(`${served.origin}/?state=job&select=example-one/alpha`);
      await shown(page, '[data-testid=job-bar]');
      const boxOf = (css: string) =>
        page.evaluate((selector) => {
          const box = document.querySelector(selector)?.getBoundingClientRect();
          return box ? { left: box.left, top: box.top, right: box.right, bottom: box.bottom } : null;
        }, css);
      const rest = (await boxOf(trigger))!;
      await page.move((rest.left + rest.right) / 2, (rest.top + rest.bottom) / 2);
      const tip: Box = await until(page, 'the tooltip to show', () => {
        const box = document.querySelector('[data-radix-popper-content-wrapper]')?.getBoundingClientRect();
        return box && box.width > 0 ? { left: box.left, top: box.top, right: box.right, bottom: box.bottom } : null;
      });
      // Where the tooltip lies over the button, if it does; else the button's own centre.
      const button = (await boxOf(ADD_A_BUILD))!;
      const left = Math.max(button.left, tip.left);
      const right = Math.min(button.right, tip.right);
      const top = Math.max(button.top, tip.top);
      const bottom = Math.min(button.bottom, tip.bottom);
      const overlaps = left < right && top < bottom;
      const x = overlaps ? (left + right) / 2 : (button.left + button.right) / 2;
      const y = overlaps ? (top + bottom) / 2 : (button.top + button.bottom) / 2;
      await page.move(x, y);
      await page.click(x, y);
      await shown(page, '[role=dialog] input');
      expect(await page.errors()).toEqual([]);
    } finally {
      await page.close();
    }
  });
});
