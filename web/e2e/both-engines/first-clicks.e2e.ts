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

// The library's screen sizes its hero to the window. Drawn in the page's first frame at a guessed
// size and shrunk a frame later, the big button moved from under a pointer already on its way to
// it, and the first click landed on the status line below.
describe('a first click on the big button', () => {
  it('opens the setup dialog where the first frame drew the button', async () => {
    const page = await served.newPage({ storage: storageFor('dark', 'de') });
    // The page starts again in a frame over the whole window, watched from its start: its first
    // frame waits for the start language's words, held back until the watch is in place.
    let release = () => {};
    try {
      const address = `${served.origin}/?state=fresh&platform=linux&lang=de`;
      await page.goto(address);
      await shown(page, '[data-testid=hero-action]');
      release = served.hold('/assets/messages-de-start-');
      await page.evaluate((src) => {
        const frame = document.createElement('iframe');
        frame.id = 'fresh-start';
        frame.style.cssText = 'position: fixed; inset: 0; width: 100vw; height: 100vh; border: 0; z-index: 2147483647';
        frame.src = src;
        document.body.append(frame);
        const seen = window as unknown as { firstBox?: DOMRect; watching?: boolean };
        const watch = () => {
          const started = frame.contentDocument;
          if (!started || started.URL !== src) return void setTimeout(watch, 1);
          new MutationObserver((_, observer) => {
            const button = started.querySelector('[data-testid=hero-action]');
            if (!button) return;
            seen.firstBox = button.getBoundingClientRect();
            observer.disconnect();
          }).observe(started, { subtree: true, childList: true });
          seen.watching = started.querySelector('[data-testid=hero-action]') === null;
        };
        watch();
      }, address);
      expect(await until(page, 'the watch to be in place', () => (window as unknown as { watching?: boolean }).watching)).toBe(true);
      // The first frame is then the whole library, as in the window.
      await until(page, 'the first snapshot to be asked', () =>
        (document.querySelector<HTMLIFrameElement>('#fresh-start')?.contentWindow as unknown as { __kelvoranthMockSent?: { command: string }[] })?.__kelvoranthMockSent?.some(
          (sent) => sent.command === 'snapshot',
        ),
      );
      release();
      const first = await until(page, 'the big button to be drawn', () => {
        const box = (window as unknown as { firstBox?: DOMRect }).firstBox;
        return box ? { x: box.left + box.width / 2, y: box.top + box.height / 2, width: box.width, height: box.height } : null;
      });
      await until(page, 'the fresh start to settle', () =>
        document
          .querySelector<HTMLIFrameElement>('#fresh-start')!
          .contentDocument!.getAnimations()
          .every((animation) => animation.playState !== 'running' || animation.effect?.getComputedTiming().endTime === Infinity),
      );
      const now = await page.evaluate(() => {
        const box = document.querySelector<HTMLIFrameElement>('#fresh-start')!.contentDocument!.querySelector('[data-testid=hero-action]')?.getBoundingClientRect();
        return box ? { x: box.left + box.width / 2, y: box.top + box.height / 2, width: box.width, height: box.height } : null;
      });
      expect(now).toEqual(first);
      await page.click(first.x, first.y);
      await until(page, 'the setup dialog to open', () =>
        document.querySelector<HTMLIFrameElement>('#fresh-start')!.contentDocument!.querySelector('[role=dialog] svg.lucide-folder-open') !== null,
      );
      expect(await page.errors()).toEqual([]);
    } finally {
      release();
      await page.close();
    }
  });
});
