import { writeFile } from 'node:fs/promises';
import path from 'node:path';
import { describe, expect, it } from 'vitest';
import { ARTIFACTS_DIR } from '../browser';
import type { EnginePage, KeyName } from '../engine/engine';
import { serveInEngine } from '../engine/served';
import { until } from '../engine/wait';
import { type RingReport, RING_CONTRAST, focusStop } from './focus-check';
import { type Look, storageFor } from './views';

// A player with a keyboard alone, from the first start to a game stopped: the notice read to
// its end and agreed to, the build tools and the game files set up, the trust question, the
// install, Play and Stop. Only Tab, Shift+Tab, Enter, Space and Escape (and the arrow keys in
// the notice's text); at every stop the focused element must be shown whole inside the window
// with a ring that reads against what surrounds it.
const served = serveInEngine();

const HERO_ACTION = '[data-testid=hero-action]';
const DIALOG = '[role=dialog]';

class Walk {
  readonly stops: RingReport[] = [];
  constructor(private readonly page: EnginePage) {}

  /** Checks where the focus is now, and answers it. */
  async stop(): Promise<RingReport> {
    const report = await focusStop(this.page).catch((error: unknown) => {
      throw new Error(`${(error as Error).message}; the stops before: ${this.stops.map((stop) => stop.name).join(' | ')}`);
    });
    this.stops.push(report);
    expect(report.ring.length, `a ring on ${JSON.stringify(report)}`).toBeGreaterThan(0);
    expect(report.contrast, `the ring's contrast on ${JSON.stringify(report)}`).toBeGreaterThanOrEqual(RING_CONTRAST);
    return report;
  }

  async press(key: KeyName): Promise<RingReport> {
    await this.page.press(key);
    return this.stop();
  }

  /** Whether the focused element matches a selector. */
  focusIs(css: string): Promise<boolean> {
    return this.page.evaluate((selector) => document.activeElement?.matches(selector) === true, css);
  }

  /**
   * Presses Tab (or Shift+Tab) until the focus is on an element of the selector, checking each
   * stop on the way. Going round the whole window passes the page's end once, where the focus
   * leaves the page for the browser's own controls.
   */
  async moveTo(css: string, key: 'Tab' | 'Shift+Tab' = 'Tab', most = 30, round = false): Promise<RingReport> {
    let passedEnd = false;
    for (let count = 0; count < most; count += 1) {
      await this.page.press(key);
      if (round && !passedEnd && (await this.focusIs('body'))) {
        passedEnd = true;
        continue;
      }
      const report = await this.stop();
      if (await this.focusIs(css)) return report;
    }
    throw new Error(`${most} presses of ${key} never reached ${css}; the stops: ${this.stops.map((stop) => stop.name).join(' | ')}`);
  }

  /** Waits until the focus comes to rest on an element of the selector (after a dialog closed, a job ended). */
  async focusLandsOn(css: string, text?: RegExp): Promise<RingReport> {
    await until(
      this.page,
      `the focus on ${css}${text ? ` reading ${text}` : ''}`,
      ({ selector, source }) => {
        const element = document.activeElement;
        return element?.matches(selector) === true && (source === null || new RegExp(source, 'i').test(element.textContent ?? ''));
      },
      { selector: css, source: text?.source ?? null },
    );
    return this.stop();
  }
}

const dialogGone = (page: EnginePage) => until(page, 'the dialog to close', (css) => document.querySelector(css) === null, DIALOG);

async function openPage(query: string, look: Look): Promise<EnginePage> {
  const page = await served.newPage({ storage: storageFor(look, 'en') });
  await page.goto(`${served.origin}/${query}`);
  await until(page, 'the fonts to load', () => document.querySelector('[data-list-row]') !== null && document.fonts.status === 'loaded');
  return page;
}

// The walk from the notice to a stopped game is a few hundred key presses, each a round trip to
// the browser: about a minute in WebKitGTK on a quiet machine, twice that on a busy one. Its
// bound is for a hang, as every other test's is.
const WHOLE_WALK_MS = 360_000;

describe('the keyboard alone', () => {
  it.each<Look>(['dark', 'light'])('takes a new player from the notice to a stopped game, in the %s look', async (look) => {
    const page = await openPage('?state=fresh&notice=0&platform=linux', look);
    const walk = new Walk(page);
    try {
      // The notice opens on its text, which the arrow keys scroll to its last line.
      await until(page, 'the notice', (css) => document.querySelector(css) !== null, `${DIALOG} [role=region]`);
      const text = await walk.focusLandsOn(`${DIALOG} [role=region]`);
      expect(text.name).toBe('Before you start');
      for (let presses = 0; presses < 80; presses += 1) {
        const end = await page.evaluate(() => {
          const body = document.activeElement as HTMLElement;
          return body.scrollTop + body.clientHeight >= body.scrollHeight - 1;
        });
        if (end) break;
        await page.press('ArrowDown');
      }
      const read = await until(page, 'the notice scrolled to its end', () => {
        const body = document.activeElement as HTMLElement;
        return body.matches('[role=region]') && body.scrollTop > 0 && body.scrollTop + body.clientHeight >= body.scrollHeight - 1;
      });
      expect(read).toBe(true);
      await walk.stop();
      await writeFile(path.join(ARTIFACTS_DIR, `${served.engine}-keyboard-notice-read-${look}.png`), await page.screenshot());

      // Past the language and Quit to Agree; the focus then goes to the big button, Set up.
      await walk.moveTo(`${DIALOG} footer button.bg-accent`);
      await page.press('Enter');
      await dialogGone(page);
      await walk.focusLandsOn(HERO_ACTION, /set up/);

      // Into the details below and back: the hero stays in the Tab order while the page is scrolled.
      await walk.moveTo('[role=tab]');
      await walk.moveTo(HERO_ACTION, 'Shift+Tab');

      // Set up: the build tools, then the game files, then Install, which asks for trust.
      await page.press('Enter');
      await walk.moveTo(`${DIALOG} button:has(svg.lucide-download)`);
      await page.press('Enter');
      await until(page, 'the tools to be ready', (css) => document.querySelector(css) === null, `${DIALOG} button:has(svg.lucide-download)`);
      await walk.moveTo(`${DIALOG} button:has(svg.lucide-search)`);
      await page.press('Enter');
      await until(page, 'the game files found', (css) => document.querySelector(css) === null, `${DIALOG} button:has(svg.lucide-search)`);
      await walk.moveTo(`${DIALOG} footer button.bg-accent`);
      await page.press('Enter');
      await until(page, 'the trust question', (css) => document.querySelector(css) !== null, `${DIALOG} input[type=checkbox]`);
      await walk.moveTo(`${DIALOG} input[type=checkbox]`);
      await page.press('Space');
      await walk.moveTo(`${DIALOG} footer button.bg-accent`);
      await page.press('Enter');
      await dialogGone(page);

      // The install runs with the focus kept on the big button, which reads Play when it ends.
      await walk.focusLandsOn(HERO_ACTION);
      await walk.focusLandsOn(HERO_ACTION, /play/);

      // Play asks which save; Escape backs out to Play, Enter again and Continue start the game.
      await page.press('Enter');
      await until(page, 'the saves', (css) => document.querySelector(css) !== null, `${DIALOG} [role=radio]`);
      await walk.stop();
      await page.press('Escape');
      await dialogGone(page);
      await walk.focusLandsOn(HERO_ACTION, /play/);
      await page.press('Enter');
      await until(page, 'the saves', (css) => document.querySelector(css) !== null, `${DIALOG} [role=radio]`);
      await walk.moveTo(`${DIALOG} footer button.bg-accent`);
      await page.press('Enter');
      await dialogGone(page);
      await walk.focusLandsOn(HERO_ACTION, /stop/);
      await page.press('Enter');
      await walk.focusLandsOn(HERO_ACTION, /play/);
      expect(await page.errors()).toEqual([]);
    } finally {
      await page.close();
    }
  }, WHOLE_WALK_MS);

  it.each<Look>(['dark', 'light'])('reaches every stop of the library ringed, in the %s look, the skip link first', async (look) => {
    const page = await openPage('?select=example-two/bravo', look);
    const walk = new Walk(page);
    try {
      const first = await walk.press('Tab');
      expect(await walk.focusIs('[data-testid=skip-link]'), first.name).toBe(true);
      await page.press('Enter');
      await walk.focusLandsOn(HERO_ACTION, /play/);
      // Round the whole window once: the sidebar, the window's buttons and pages, the hero, the details.
      await walk.moveTo('[data-testid=skip-link]', 'Tab', 40, true);
      await walk.moveTo(HERO_ACTION, 'Tab', 40);
      expect(walk.stops.map((stop) => stop.name)).toEqual(expect.arrayContaining(['Search library', 'Add a build', 'Mods', 'Settings', 'More']));
    } finally {
      await page.close();
    }
  });

  // The other screens, each in the look where its ring was faintest: round the whole window from its page name.
  it.each([
    { screen: 'Mods', query: '?catalog=sample', look: 'dark' as Look },
    { screen: 'Settings', query: '', look: 'light' as Look },
  ])('reaches every stop of $screen ringed, in the $look look', async ({ screen, query, look }) => {
    const page = await openPage(query, look);
    const walk = new Walk(page);
    try {
      await walk.moveTo(`[data-testid=main-area] nav button:nth-child(${screen === 'Mods' ? 2 : 3})`);
      await page.press('Enter');
      await walk.focusLandsOn('nav [aria-current=page]');
      await walk.moveTo('nav [aria-current=page]', 'Tab', 90, true);
    } finally {
      await page.close();
    }
  });

  // A dialog that opened by itself, or whose opener was a menu item, gives the focus somewhere a
  // player can go on from: the big button, or the menu's own button.
  it.each([
    { name: 'the move question', query: '?move', back: HERO_ACTION },
    { name: 'the import error', query: '?importerror', back: HERO_ACTION },
    { name: 'the Uninstall question, left with Escape', query: '?select=example-two/bravo', back: '[data-testid=library-screen] button[aria-haspopup=menu]:has(svg.lucide-ellipsis)' },
  ])('after $name closes, the focus is on a ringed control', async ({ query, back }) => {
    const page = await openPage(query, 'dark');
    const walk = new Walk(page);
    try {
      if (query.includes('select')) {
        await walk.moveTo(back);
        await page.press('Enter');
        await until(page, 'the menu', () => document.activeElement?.matches('[role=menuitem]') === true);
        // The menu's last item is Uninstall; each arrow press is waited for before the next.
        const menu = await page.evaluate(() => {
          const items = [...document.querySelectorAll('[role=menuitem]')];
          return { at: items.indexOf(document.activeElement!), last: items.length - 1 };
        });
        for (let at = menu.at; at < menu.last; ) {
          await page.press('ArrowDown');
          at = await until(
            page,
            'the focus to move down the menu',
            (from) => {
              const now = [...document.querySelectorAll('[role=menuitem]')].indexOf(document.activeElement!);
              return now > from ? now : null;
            },
            at,
          );
        }
        await page.press('Enter');
        await until(page, 'the Uninstall question', (css) => document.querySelector(css) !== null, DIALOG);
        await walk.stop();
        await page.press('Escape');
      } else {
        await until(page, 'the dialog', (css) => document.querySelector(css) !== null, DIALOG);
        await walk.moveTo(`${DIALOG} footer button:last-child`);
        await page.press('Enter');
      }
      await dialogGone(page);
      await walk.focusLandsOn(back);
    } finally {
      await page.close();
    }
  });
});
