import { mkdir, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { describe, expect, it } from 'vitest';
import { ARTIFACTS_DIR } from '../browser';
import { focusOn, shown } from '../engine/actions';
import type { EnginePage } from '../engine/engine';
import { serveInEngine } from '../engine/served';
import { drawn, settled, until } from '../engine/wait';
import { openView, storageFor } from './views';

// The window at 200 % zoom (800 × 500 CSS pixels) in German, whose words run long: every project
// name readable or named in full on hover, every tab reachable and brought into view, the
// release toast clear of the hero's buttons and closable from the keyboard.
const served = serveInEngine();

const SMALL = { width: 800, height: 500 };
const TABS = ['overview', 'graphics', 'launch', 'changes', 'notes', 'activity'];

async function picture(page: EnginePage, name: string): Promise<void> {
  await drawn(page);
  await mkdir(ARTIFACTS_DIR, { recursive: true });
  await writeFile(path.join(ARTIFACTS_DIR, `${served.engine}-${name}.png`), await page.screenshot());
}

/** Whether the element's centre is inside the window and the element (or its child) is drawn there. */
function reachableAt(css: string): { css: string; inside: boolean; onTop: boolean } | null {
  const element = document.querySelector(css);
  if (!element) return null;
  const box = element.getBoundingClientRect();
  const x = box.left + box.width / 2;
  const y = box.top + box.height / 2;
  const inside = box.left >= 0 && box.top >= 0 && box.right <= innerWidth && box.bottom <= innerHeight;
  const top = document.elementFromPoint(x, y);
  return { css, inside, onTop: top !== null && element.contains(top) };
}

describe('the library at 200 % zoom in German', () => {
  it('names every project, reaches every tab and keeps the hero’s buttons clear of the release toast', async () => {
    const page = await served.newPage({ ...SMALL, storage: storageFor('dark', 'de') });
    try {
      await openView(page, served.origin, { name: 'library', query: '?select=example-two/bravo&update=available&holdtoasts', steps: [], main: 'body' }, 'de');
      await shown(page, '[data-sonner-toast]');
      await settled(page);
      await picture(page, 'small-window-de-library');

      // A name the row cuts short carries its full name for the pointer; the others fit.
      const names = await page.evaluate(() =>
        [...document.querySelectorAll<HTMLElement>('[data-testid=sidebar] [data-row-name]')]
          .filter((name) => name.getClientRects().length > 0)
          .map((name) => ({ text: name.textContent, fits: name.scrollWidth <= name.clientWidth + 1, title: name.title })),
      );
      expect(names.length).toBeGreaterThan(3);
      for (const name of names) expect(name.fits || name.title === name.text, `${name.text}`).toBe(true);

      // The toast is up, and the hero's two buttons are still the ones under their centres.
      for (const css of ['[data-testid=hero-action]', 'button[aria-haspopup=menu]:has(svg.lucide-ellipsis)']) {
        expect(await page.evaluate(reachableAt, css)).toEqual({ css, inside: true, onTop: true });
      }
      // Closed from the keyboard: its close button takes the focus and Enter presses it.
      await focusOn(page, { css: '[data-sonner-toast] button[data-close-button]' });
      await page.press('Enter');
      await until(page, 'the toast to close', () => document.querySelector('[data-sonner-toast]') === null);

      // Every tab is in sight before any is reached: none lies past the strip's edge unseen.
      const outside = await page.evaluate(() =>
        [...document.querySelectorAll<HTMLElement>('[role=tablist] [role=tab]')]
          .filter((tab) => {
            const strip = tab.parentElement!.getBoundingClientRect();
            const box = tab.getBoundingClientRect();
            return box.left < strip.left - 2 || box.right > strip.right + 2;
          })
          .map((tab) => tab.id),
      );
      expect(outside).toEqual([]);

      // From the open tab the arrows walk the strip: each tab lands whole in the strip's view.
      await focusOn(page, { css: '#library-tab-overview' });
      const walked: { id: string; whole: boolean; onTop: boolean }[] = [];
      for (const [index, id] of TABS.entries()) {
        if (index > 0) await page.press('ArrowRight');
        await until(page, `tab ${id} to take the focus`, (wanted) => document.activeElement?.id === `library-tab-${wanted}`, id);
        await settled(page);
        walked.push(
          await page.evaluate((wanted) => {
            const tab = document.getElementById(`library-tab-${wanted}`)!;
            const strip = tab.parentElement!.getBoundingClientRect();
            const box = tab.getBoundingClientRect();
            // Within two pixels: a scroll position is whole pixels, a tab's edge need not be.
            const whole = box.left >= strip.left - 2 && box.right <= strip.right + 2 && box.top >= 0 && box.bottom <= innerHeight;
            // Nothing else over it. WebKitGTK's hit test can answer the strip itself for a point on
            // a tab inside the scrolled strip; that is still the tab's own place, not a cover.
            const top = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
            return { id: wanted, whole, onTop: top !== null && (tab.contains(top) || top === tab.parentElement) };
          }, id),
        );
      }
      expect(walked).toEqual(TABS.map((id) => ({ id, whole: true, onTop: true })));
      // The Activity tab's line for no job, whole: wrapped if it must, never cut.
      await page.press('Enter');
      const nothing = await until(page, 'the Activity tab’s status line', () => {
        const line = [...document.querySelectorAll<HTMLElement>('#library-tab-panel span')].find((span) => span.textContent === 'Nichts läuft');
        return line && { fits: line.scrollWidth <= line.clientWidth + 1, width: line.getBoundingClientRect().width };
      });
      await picture(page, 'small-window-de-activity-tab');
      expect(nothing.fits && nothing.width > 0).toBe(true);
      expect(await page.errors()).toEqual([]);
    } finally {
      await page.close();
    }
  });
});

describe('a pick in the narrow list at 200 % zoom in German', () => {
  it('shows the count on one line and every button of its toolbar whole and reachable', async () => {
    const page = await served.newPage({ ...SMALL, storage: storageFor('dark', 'de') });
    try {
      await openView(
        page,
        served.origin,
        {
          name: 'pick',
          query: '',
          // The toolbar comes with the frame's late parts, which a busy machine may bring after the pick.
          steps: [{ click: { css: '[data-repo="example-one/alpha"]' }, modifier: 'Control' }, { wait: '[role=toolbar]' }],
          main: '[role=toolbar]',
        },
        'de',
      );
      await settled(page);
      await picture(page, 'small-window-de-pick');
      const toolbar = await page.evaluate(() => {
        const bar = document.querySelector<HTMLElement>('[role=toolbar]')!;
        const box = bar.getBoundingClientRect();
        const count = bar.querySelector('span')!;
        const buttons = [...bar.querySelectorAll('button')].map((button) => {
          const own = button.getBoundingClientRect();
          const top = document.elementFromPoint(own.left + own.width / 2, own.top + own.height / 2);
          const whole = own.left >= box.left && own.right <= box.right && own.top >= box.top && own.bottom <= box.bottom;
          // A disabled button lets the pointer through to the toolbar under it.
          const reached = top !== null && (button.contains(top) || (button.disabled && bar.contains(top)));
          return { name: button.getAttribute('aria-label'), whole, onTop: reached };
        });
        return { countLines: count.getClientRects().length, buttons };
      });
      expect(toolbar.countLines).toBe(1);
      expect(toolbar.buttons).toHaveLength(5);
      for (const button of toolbar.buttons) expect(button, `${button.name}`).toMatchObject({ whole: true, onTop: true });
      expect(await page.errors()).toEqual([]);
    } finally {
      await page.close();
    }
  });
});

// Persian: a sentence's full stop at its own end (the left of a Persian line, the right of an
// English one the back end had no Persian for), and the session table's values under their headers.

/** For each selected line: its text, whether it reads right to left, and where its last stop is drawn. */
function stopsOf(css: string) {
  return [...document.querySelectorAll<HTMLElement>(css)].map((line) => {
    const walker = document.createTreeWalker(line, NodeFilter.SHOW_TEXT);
    const nodes: Text[] = [];
    for (let node = walker.nextNode(); node; node = walker.nextNode()) nodes.push(node as Text);
    const last = nodes.findLast((node) => node.data.includes('.'))!;
    const range = document.createRange();
    range.setStart(last, last.data.lastIndexOf('.'));
    range.setEnd(last, last.data.lastIndexOf('.') + 1);
    const stop = range.getBoundingClientRect();
    // Every glyph box of the line on the stop's own row.
    const whole = document.createRange();
    whole.selectNodeContents(line);
    const row = [...whole.getClientRects()].filter((box) => box.width > 0 && Math.abs(box.top + box.height / 2 - (stop.top + stop.height / 2)) < stop.height / 2);
    return {
      text: line.textContent,
      leftmost: stop.left <= Math.min(...row.map((box) => box.left)) + 0.5,
      rightmost: stop.right >= Math.max(...row.map((box) => box.right)) - 0.5,
    };
  });
}

describe('mixed sentences in Persian', () => {
  it('ends the back end’s English sentences on their right and a Persian sentence with a build on its left', async () => {
    const page = await served.newPage({ storage: storageFor('dark', 'fa') });
    try {
      await page.goto(`${served.origin}/?listerror&lang=fa`);
      await shown(page, '[data-testid=list-error-text] bdi');
      await settled(page);
      await until(page, 'the fonts to load', () => document.fonts.status === 'loaded');
      await picture(page, 'fa-list-error');
      const english = await page.evaluate(stopsOf, '[data-testid=list-error-text] bdi');
      expect(english.map((line) => line.text)).toEqual([
        'Brannimore could not be reached: Could not resolve host: brannimore.org.',
        'Wendrift could not be reached: Could not resolve host: wendrift.com.',
      ]);
      for (const line of english) expect(line, line.text!).toMatchObject({ rightmost: true, leftmost: false });
      // The panel's own sentences stay on the page's side.
      expect(await page.evaluate(() => getComputedStyle(document.querySelector('[data-testid=list-error-text]')!).direction)).toBe('rtl');

      await openView(
        page,
        served.origin,
        {
          name: 'activity',
          query: '?select=example-two/bravo',
          steps: [{ focus: { css: '#library-tab-activity' } }, { press: 'Enter' }, { wait: '[data-testid=build-compare] table' }],
          main: 'body',
        },
        'fa',
      );
      await page.evaluate(() => document.querySelector('[data-testid=build-compare]')!.scrollIntoView({ block: 'center' }));
      await settled(page);
      await picture(page, 'fa-session-table');
      const [intro] = await page.evaluate(stopsOf, '[data-testid=build-compare] > p');
      expect(intro!.text).toMatch(/^آخرین جلسهٔ شما روی .*0badc0f.* در برابر این جلسه روی .*a1b2c3d.*\.$/u);
      expect(intro).toMatchObject({ leftmost: true, rightmost: false });

      // Each column's cells share the edge their header is aligned to.
      const columns = await page.evaluate(() => {
        const table = document.querySelector<HTMLTableElement>('[data-testid=build-compare] table')!;
        const edges = (cell: HTMLTableCellElement) => {
          const range = document.createRange();
          range.selectNodeContents(cell);
          const box = range.getBoundingClientRect();
          return { left: box.left, right: box.right };
        };
        return [...table.tHead!.rows[0]!.cells].map((header, index) => {
          const style = getComputedStyle(header);
          const side = (style.textAlign === 'end') === (style.direction === 'rtl') ? 'left' : 'right';
          const at = edges(header)[side];
          const cells = [...table.tBodies[0]!.rows].map((row) => edges(row.cells[index]!)[side]);
          return { column: index, side, offBy: Math.max(...cells.map((edge) => Math.abs(edge - at))) };
        });
      });
      expect(columns).toHaveLength(3);
      for (const column of columns) expect(column.offBy, JSON.stringify(column)).toBeLessThanOrEqual(1);
      expect(await page.errors()).toEqual([]);
    } finally {
      await page.close();
    }
  });
});
