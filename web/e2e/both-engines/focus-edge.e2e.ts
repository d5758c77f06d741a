import { describe, expect, it } from 'vitest';
import { serveInEngine } from '../engine/served';
import { until } from '../engine/wait';
import { focusStop } from './focus-check';
import { storageFor } from './views';

// The engine scrolls a focused element into view by its own edge, which leaves the ring drawn
// around it cut off when the element stands whole right at the edge of its scrolling box. The
// page's focus style has the focus scroll the ring into view as well.
const served = serveInEngine();

describe('the focus at a scrolling edge', () => {
  it('brings the whole ring into view when Tab reaches a control lying right at the bottom edge', async () => {
    const page = await served.newPage({ storage: storageFor('dark', 'en') });
    await page.goto(`${served.origin}/?state=fresh&notice=1&platform=linux`);
    await until(page, 'the library', () => document.querySelector('[data-list-row]') !== null);
    // A scrolling box over the page, its second button ending exactly at the window's bottom.
    await page.evaluate(() => {
      const box = document.createElement('div');
      box.id = 'edge-box';
      box.style.cssText = 'position:fixed;inset:0;overflow:auto;z-index:99999;padding:0 24px;background:#16141c';
      const button = (text: string) => {
        const element = document.createElement('button');
        element.textContent = text;
        element.style.cssText = 'display:block;height:40px;padding:0 16px;color:#fff';
        return element;
      };
      const spacer = document.createElement('div');
      spacer.style.height = `${innerHeight - 80}px`;
      const below = document.createElement('div');
      below.style.height = '100px';
      const first = button('First');
      box.append(first, spacer, button('At the edge'), below);
      document.body.append(box);
      first.focus();
    });
    await page.press('Tab');
    const stop = await focusStop(page);
    expect(stop.name).toBe('At the edge');
    expect(stop.box.bottom).toBeLessThanOrEqual(await page.evaluate(() => innerHeight));
  });
});
