import { describe, expect, it } from 'vitest';
import { focusOn, shown } from '../engine/actions';
import { serveInEngine } from '../engine/served';
import { until } from '../engine/wait';

// View log, from the keyboard: the focus follows the player to the log it shows, so the next
// keys scroll the log, instead of staying behind in the hero or the sidebar.

const served = serveInEngine();

describe('View log', () => {
  it.each([
    ['the hero', '[data-testid=hero-status] button'],
    ['the job bar', '[data-testid=job-bar] button:has(svg.lucide-file-text)'],
  ])('in %s moves the focus to the log', async (_, button) => {
    const page = await served.newPage();
    try {
      await page.goto(`${served.origin}/?state=job&select=example-one/alpha`);
      await shown(page, button);
      await focusOn(page, { css: button });
      await page.press('Enter');
      await until(page, 'the focus on the log', () => document.activeElement?.getAttribute('role') === 'log');
      // In the Activity tab, brought into view.
      expect(await page.evaluate(() => document.getElementById('library-tab-activity')?.getAttribute('aria-selected'))).toBe('true');
      await until(page, 'the log in view', () => {
        const box = document.querySelector('[role=log]')!.getBoundingClientRect();
        return box.top >= 80 && box.top < innerHeight;
      });
    } finally {
      await page.close();
    }
  });
});
