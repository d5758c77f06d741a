import { render } from '@testing-library/react';
import type { JSX } from 'react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { FIRST_LOAD_MS, firstSnapshotDrawn, loadWholePage } from './whole-page';

// Every word the page shows must come from the translation tables or from the
// snapshot. With every English message marked, whatever the page shows
// unmarked that the snapshot does not hold is text written into a component.

const OPEN = '\u27e6';
const CLOSE = '\u27e7';

vi.mock('@/i18n/messages/en', async (importOriginal) => {
  const { en } = await importOriginal<typeof import('@/i18n/messages/en')>();
  const mark = (value: unknown): unknown => {
    if (typeof value === 'string') return `${OPEN}${value}${CLOSE}`;
    if (typeof value === 'object' && value !== null) {
      return Object.fromEntries(Object.entries(value).map(([key, inner]) => [key, mark(inner)]));
    }
    return value;
  };
  return { en: mark(en) };
});


/** Every text of a value: its strings, and its numbers as text. */
function textsOf(value: unknown, into: Set<string> = new Set()): Set<string> {
  if (typeof value === 'string' && value.trim() !== '') into.add(value.trim());
  else if (typeof value === 'number') into.add(String(value));
  else if (typeof value === 'object' && value !== null) for (const inner of Object.values(value)) textsOf(inner, into);
  return into;
}

const escaped = (text: string) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

/** What is left of a shown text once the marked messages and the snapshot's texts are taken out. */
function unexplained(text: string, snapshotTexts: readonly string[], snapshotWords: ReadonlySet<string>): string {
  let rest = text.replace(/[\u2066-\u2069]/g, '');
  rest = rest.replace(new RegExp(`${OPEN}[^${CLOSE}]*${CLOSE}`, 'g'), ' ');
  // Taken out only where whole, so a short text never cuts a word apart.
  for (const known of snapshotTexts) {
    if (rest.includes(known)) rest = rest.replace(new RegExp(`(?<![\\p{L}\\p{N}])${escaped(known)}(?![\\p{L}\\p{N}])`, 'gu'), ' ');
  }
  // The notification region's label ends in its keyboard shortcut, a key name.
  rest = rest.replace(/\balt\+T$/, ' ');
  // Digits, signs and separators are formatted values, not words; a word cut
  // from a snapshot text (a first sentence, a shortened name) is the snapshot's.
  return rest
    .split(/[\s\d.,:;%/\\+\-–—·×()[\]'"…•*]+/)
    .filter((word) => word !== '' && !snapshotWords.has(word))
    .join(' ');
}

function shownTexts(root: HTMLElement): string[] {
  const texts: string[] = [];
  const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    // A log shows what programs wrote, which no table holds.
    if (node.parentElement?.closest('script, style, [aria-hidden="true"], [role="log"]')) continue;
    if (node.textContent?.trim()) texts.push(node.textContent);
  }
  for (const element of root.querySelectorAll('[aria-label], [title], [placeholder], img[alt]')) {
    for (const name of ['aria-label', 'title', 'placeholder', 'alt']) {
      const value = element.getAttribute(name);
      if (value?.trim()) texts.push(value);
    }
  }
  return texts;
}

async function strayWords(query: string, extra?: JSX.Element): Promise<string[]> {
  window.history.replaceState(null, '', `/${query}`);
  // Fresh modules, so the browser mock starts in the state the address asks for.
  vi.resetModules();
  const { App } = await import('../app');
  const { useStore } = await import('@/lib/store');
  render(
    <>
      <App />
      {extra}
    </>,
  );
  await firstSnapshotDrawn(useStore);
  // The frame's heading holds the product name from the first snapshot.
  expect(document.querySelector('h1')?.textContent?.trim()).toBeTruthy();
  const snapshotTexts = [...textsOf(useStore.getState().snap)].sort((a, b) => b.length - a.length);
  const snapshotWords = new Set(snapshotTexts.flatMap((text) => text.split(/[^\p{L}\p{N}]+/u)));
  return shownTexts(document.body)
    .map((text) => unexplained(text, snapshotTexts, snapshotWords))
    .filter((rest) => rest !== '');

}

describe('shown text', () => {
  // The first import of the page transforms its whole module graph, the browser mock and the
  // updater's page with it; done once here, each case below only runs the transformed modules
  // afresh.
  beforeAll(loadWholePage, FIRST_LOAD_MS);
  afterEach(() => window.history.replaceState(null, '', '/'));

  it.each(['', '?state=fresh', '?state=job', '?update=limited', '?view=updater'])(
    'holds no unmarked word outside the snapshot in the mock state %j',
    async (query) => {
      expect(await strayWords(query)).toEqual([]);
    },
  );

  it('catches a word written into a component', async () => {
    expect(await strayWords('', <span title="Hover words">Stray words</span>)).toEqual(['Stray words', 'Hover words']);
  });
});
