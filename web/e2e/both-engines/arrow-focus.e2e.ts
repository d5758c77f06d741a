import { describe, expect, it } from 'vitest';
import { clickOn, focusOn } from '../engine/actions';
import { serveInEngine } from '../engine/served';
import { until } from '../engine/wait';
import { RING_CONTRAST, focusStop } from './focus-check';
import { type Look, storageFor } from './views';

// The settings list moved through with the arrows: each pane the focus lands on is ringed as a
// Tab stop is, at 3:1 or more against what lies around it, though only the open pane is a Tab stop.

const served = serveInEngine();

describe.each<Look>(['dark', 'light'])('the settings list in the %s look', (look) => {
  it('rings each pane the arrows move the focus to', async () => {
    const page = await served.newPage({ storage: storageFor(look, 'en') });
    try {
      await page.goto(`${served.origin}/`);
      await clickOn(page, { css: '[data-testid=main-area] nav button', nth: -1 });
      // Reached by the keyboard (back from the pane after it), as a player reaches it: a focus the page moves from there on is shown as
      // the keyboard's (WebKit rings a focus moved by script only after one the keyboard gave).
      await focusOn(page, { css: 'button[data-pane]:not([aria-current])' });
      await page.press('Shift+Tab');
      await until(page, 'the open pane to take the focus', () => document.activeElement?.getAttribute('aria-current') === 'true');
      for (const key of ['ArrowDown', 'ArrowDown', 'ArrowUp'] as const) {
        await page.press(key);
        const report = await focusStop(page);
        expect(report.tag.toLowerCase(), JSON.stringify(report)).toBe('button');
        expect(report.contrast, `the ring's contrast on ${JSON.stringify(report)}`).toBeGreaterThanOrEqual(RING_CONTRAST);
      }
    } finally {
      await page.close();
    }
  });
});
