import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { describe, expect, it } from 'vitest';
import { en } from '../../src/i18n/messages/en';
import de from '../../src/i18n/messages/de';
import fa from '../../src/i18n/messages/fa';
import { ARTIFACTS_DIR } from '../browser';
import { clickOn, shown } from '../engine/actions';
import type { EnginePage } from '../engine/engine';
import { serveInEngine } from '../engine/served';
import { settled, until } from '../engine/wait';
import { storageFor } from './views';

// A screen's words load with its code: the first time a screen opens in another language,
// none of its frames shows a key or the English text of a message of its own language. So do
// the words of the parts that come just after the first frame (the project menu, the pick's
// toolbar), opened as soon as the list is drawn.
const served = serveInEngine();
const NAV = '[data-testid=main-area] nav button';
const KEY = /\b(?:common|format|shell|library|settings|dialogs|legal|bench)\.[a-z][A-Za-z0-9]*(?:\.[A-Za-z0-9]+)*\b/;

type Table = Record<string, unknown>;
/** Every message of an English family beside the language's own, where the two differ. */
function englishOnly(english: unknown, own: unknown, into: string[] = []): string[] {
  if (typeof english === 'string') {
    if (typeof own === 'string' && own !== english && english.length > 6 && !/[{<]/.test(english)) into.push(english);
  } else if (english && typeof english === 'object')
    for (const [key, inner] of Object.entries(english)) englishOnly(inner, (own as Table | undefined)?.[key], into);
  return into;
}

/** Each part: how it opens, what shows it is open, the fewest texts it draws, and its words' family. */
const SCREENS: readonly { name: string; open: (page: EnginePage) => Promise<void>; wait: string; least: number; family: (table: Table) => unknown }[] = [
  {
    name: 'project menu',
    open: (page) => clickOn(page, { css: '[data-testid=library-screen] button[aria-haspopup=menu]' }),
    wait: '[role=menuitem]',
    least: 3,
    family: (table) => (table.library as Table).menu,
  },
  {
    name: 'pick toolbar',
    open: async (page) => {
      await page.press('Escape');
      await clickOn(page, { css: '[data-list-row]', nth: 1 }, 'Control');
    },
    wait: '[role=toolbar]',
    least: 3,
    family: (table) => (table.shell as Table).bulk,
  },
  { name: 'settings', open: (page) => clickOn(page, { css: NAV, nth: -1 }), wait: '#settings-pane', least: 6, family: (table) => table.settings },
  { name: 'mods', open: (page) => clickOn(page, { css: NAV, nth: 1 }), wait: '[data-testid=mod-card]', least: 6, family: (table) => (table.library as Table).mods },
];

describe('a screen opened the first time in another language', () => {
  it.each([
    ['de', de],
    ['fa', fa],
  ] as const)('shows %s words from its first frame', async (language, table) => {
    const page = await served.newPage({ storage: storageFor('dark', language) });
    try {
      await page.goto(`${served.origin}/?catalog=sample&lang=${language}`);
      await shown(page, '[data-list-row]');
      for (const screen of SCREENS) {
        // Every text and label the page draws from here on, as it is drawn.
        await page.evaluate(() => {
          const seen: string[] = [];
          (window as unknown as { seenTexts: string[] }).seenTexts = seen;
          const note = (node: Node) => {
            if (node.nodeType === Node.TEXT_NODE) seen.push(node.textContent ?? '');
            if (node instanceof Element) {
              for (const name of ['aria-label', 'title', 'placeholder']) if (node.hasAttribute(name)) seen.push(node.getAttribute(name) ?? '');
              node.childNodes.forEach(note);
            }
          };
          new MutationObserver((records) => {
            for (const record of records) {
              if (record.type === 'characterData') note(record.target);
              else if (record.type === 'attributes') note(record.target);
              else record.addedNodes.forEach(note);
            }
          }).observe(document.body, { subtree: true, childList: true, characterData: true, attributes: true, attributeFilter: ['aria-label', 'title', 'placeholder'] });
        });
        await screen.open(page);
        await shown(page, screen.wait);
        await settled(page);
        const seen = await page.evaluate(() => (window as unknown as { seenTexts: string[] }).seenTexts.map((text) => text.trim()).filter(Boolean));
        expect(seen.length, screen.name).toBeGreaterThanOrEqual(screen.least);
        expect(seen.filter((text) => KEY.test(text)), screen.name).toEqual([]);
        const english = new Set(englishOnly(screen.family(en), screen.family(table as unknown as Table)));
        expect(seen.filter((text) => english.has(text)), screen.name).toEqual([]);
        if (screen.name === 'settings') {
          await until(page, 'the fonts to load', () => document.fonts.status === 'loaded');
          mkdirSync(ARTIFACTS_DIR, { recursive: true });
          writeFileSync(path.join(ARTIFACTS_DIR, `first-open-settings-${language}-${served.engine}.png`), await page.screenshot());
        }
      }
      expect(await page.errors()).toEqual([]);
    } finally {
      await page.close();
    }
  });
});
