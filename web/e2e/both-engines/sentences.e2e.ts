import { describe, expect, it } from 'vitest';
import { serveInEngine } from '../engine/served';
import { DIALOGS, openView, storageFor, type View } from './views';

// A sentence the launcher writes (a refusal, a failure) may have no Farsi text yet, and a
// project's summary is in its own language. In the right-to-left page an English one still
// reads as written: its full stop after its last word, not at the far left of the line.
const served = serveInEngine();

const view = (name: string) => DIALOGS.find((entry) => entry.name === name)!;
const library: View = { name: 'library', query: '?select=example-two/bravo', steps: [], main: '[data-testid=hero-action]' };
const ADDON_SUMMARY = '#library-tab-panel span.flex-col > span:first-child';
const launchTab: View = {
  name: 'launch-tab',
  query: '?select=example-two/bravo',
  steps: [{ focus: { css: '#library-tab-launch' } }, { press: 'Enter' }, { wait: ADDON_SUMMARY }],
  main: ADDON_SUMMARY,
};

describe('English sentences in the Farsi page', () => {
  it.each([
    ['a refusal in the import dialog', view('import-refusal'), '[role=dialog] [role=alert]', 'Only http and https links can be downloaded.'],
    ['a project’s summary in the hero', library, '[data-testid=library-screen] p.text-lead', "An example project for the page's mock: the installed favourite."],
    ['an add-on’s summary in the Launch tab', launchTab, ADDON_SUMMARY, 'Sharper example textures for close-ups.'],
  ])('%s keeps its full stop after its last word', async (_, shownView, selector, text) => {
    const page = await served.newPage({ storage: storageFor('dark', 'fa') });
    try {
      await openView(page, served.origin, shownView, 'fa');
      const drawn = await page.evaluate((css) => {
        const shown = document.querySelector(css);
        const node = shown && document.createTreeWalker(shown, NodeFilter.SHOW_TEXT).nextNode();
        if (!(node instanceof Text)) return null;
        const range = document.createRange();
        const box = (at: number) => {
          range.setStart(node, at);
          range.setEnd(node, at + 1);
          const rect = range.getBoundingClientRect();
          return { left: rect.left, right: rect.right, top: rect.top };
        };
        return { text: node.data, stop: box(node.data.length - 1), last: box(node.data.length - 2), direction: getComputedStyle(document.documentElement).direction };
      }, selector);
      expect(drawn).not.toBeNull();
      expect(drawn!.direction).toBe('rtl');
      expect(drawn!.text).toBe(text);
      expect(drawn!.stop.top).toBeCloseTo(drawn!.last.top, 0);
      expect(drawn!.stop.left).toBeGreaterThanOrEqual(drawn!.last.right - 1);
      expect(await page.errors()).toEqual([]);
    } finally {
      await page.close();
    }
  });
});
