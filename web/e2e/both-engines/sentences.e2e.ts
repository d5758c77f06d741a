import { describe, expect, it } from 'vitest';
import { serveInEngine } from '../engine/served';
import { DIALOGS, openView, storageFor } from './views';

// A sentence the launcher writes (a refusal, a failure) may have no Farsi text yet. In the
// right-to-left page an English one still reads as written: its full stop after its last word,
// not at the far left of the line.
const served = serveInEngine();

const refusal = DIALOGS.find((view) => view.name === 'import-refusal')!;

describe('an English refusal in the Farsi page', () => {
  it('keeps its full stop after its last word', async () => {
    const page = await served.newPage({ storage: storageFor('dark', 'fa') });
    try {
      await openView(page, served.origin, refusal, 'fa');
      const drawn = await page.evaluate(() => {
        const node = document.querySelector('[role=dialog] [role=alert]')?.firstChild;
        if (!(node instanceof Text)) return null;
        const range = document.createRange();
        const box = (at: number) => {
          range.setStart(node, at);
          range.setEnd(node, at + 1);
          const rect = range.getBoundingClientRect();
          return { left: rect.left, right: rect.right, top: rect.top };
        };
        return { text: node.data, stop: box(node.data.length - 1), last: box(node.data.length - 2), direction: getComputedStyle(document.documentElement).direction };
      });
      expect(drawn).not.toBeNull();
      expect(drawn!.direction).toBe('rtl');
      expect(drawn!.text).toBe('Only http and https links can be downloaded.');
      expect(drawn!.stop.top).toBeCloseTo(drawn!.last.top, 0);
      expect(drawn!.stop.left).toBeGreaterThanOrEqual(drawn!.last.right - 1);
      expect(await page.errors()).toEqual([]);
    } finally {
      await page.close();
    }
  });
});
