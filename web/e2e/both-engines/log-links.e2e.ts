import { describe, expect, it } from 'vitest';
import { clickOn, shown } from '../engine/actions';
import { serveInEngine } from '../engine/served';
import { until } from '../engine/wait';
import { storageFor } from './views';

// The build log's links in the sidebar's job strip: a click there must show the log, not only
// switch a tab that lies below the fold, where the click looks lost.
const served = serveInEngine();

describe('the job strip', () => {
  it('its log icon brings the build log into view', async () => {
    const page = await served.newPage({ storage: storageFor('dark', 'en') });
    try {
      await page.goto(`${served.origin}/?state=job&select=example-one/alpha`);
      await shown(page, '[data-testid=job-bar]');
      await clickOn(page, { css: '[data-testid=job-bar] button:has(svg.lucide-file-text)' });
      const seen = await until(page, 'the build log in view', () => {
        const log = document.querySelector('#library-tab-panel [role=log]');
        if (!log || document.querySelector('[role=tab][aria-selected=true]')?.id !== 'library-tab-activity') return null;
        const box = log.getBoundingClientRect();
        const found = document.elementFromPoint(box.left + box.width / 2, Math.min(box.top + 40, innerHeight - 1));
        // The lines come with the log's own fetch, a moment after the tab: waited for with it.
        const text = log.textContent ?? '';
        return box.top >= 0 && box.top < innerHeight / 2 && found !== null && log.contains(found) && text.includes('Building') ? text.slice(0, 40) : null;
      });
      expect(seen).toBeTruthy();
      expect(await page.errors()).toEqual([]);
    } finally {
      await page.close();
    }
  });
});
