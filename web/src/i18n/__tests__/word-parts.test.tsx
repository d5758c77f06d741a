import { act, render, screen } from '@testing-library/react';
import { Suspense } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { supportedLocales } from '../locales';
import { partOfFile, wordParts, type WordPart } from '../parts';

// The page's own loader, which the other unit tests replace with whole tables.
vi.unmock('@/i18n/words');

const wholeTables = import.meta.glob<{ default: unknown }>('../messages/*/index.ts', { eager: true });
const englishWhole = (await import('../messages/en')).en;
const areaFiles = Object.keys(import.meta.glob('../messages/*/*.ts'));
const partNames = Object.keys(wordParts) as WordPart[];

const tableOf = (locale: string) => (locale === 'en' ? englishWhole : wholeTables[`../messages/${locale}/index.ts`]?.default);

afterEach(() => {
  localStorage.clear();
});

describe('the words in parts', () => {
  it('puts every area file of every language in exactly one part, and no gathering file in any', () => {
    const gathering = new Set(['index', 'library', 'settings', 'bench']);
    const stems = [...new Set(areaFiles.map((file) => file.slice(file.lastIndexOf('/') + 1, -3)))];
    const unplaced = stems.filter((stem) => !gathering.has(stem) && partOfFile(stem) === undefined);
    const listed = Object.values(wordParts).flat() as string[];
    expect(unplaced).toEqual([]);
    expect(listed.filter((stem, index) => listed.indexOf(stem) !== index)).toEqual([]);
    expect(listed.filter((stem) => gathering.has(stem))).toEqual([]);
  });

  it.each(supportedLocales)('gives back the whole %s table once every part has loaded', async (locale) => {
    const { loadPart } = await import('../words');
    const parts = await Promise.all(partNames.map((part) => loadPart(locale, part)));
    const assembled: Record<string, Record<string, unknown>> = {};
    for (const fragment of parts)
      for (const [family, keys] of Object.entries(fragment)) assembled[family] = { ...assembled[family], ...keys };
    expect(assembled).toEqual(tableOf(locale));
  });

  it('gives English its start part without loading anything', async () => {
    const { englishStart } = await import('../words');
    const start = englishStart();
    expect(Object.keys(start).sort()).toEqual(['bench', 'common', 'format', 'library', 'shell']);
    expect(start.library).not.toHaveProperty('mods');
    // The words of the parts after the first frame stay out of it: the menus, the pick's
    // toolbar, the notices and the share offer.
    expect(start.library).not.toHaveProperty('menu');
    expect(start.shell).not.toHaveProperty('bulk');
    expect(start.shell).not.toHaveProperty('offline');
    expect(Object.keys(start.bench ?? {})).toEqual(['unit']);
  });
});

/** A fresh runtime with the real loader, started in the given language. */
async function freshRuntime(stored: string) {
  vi.resetModules();
  localStorage.setItem('kelvoranth.locale', stored);
  const i18n = await import('../index');
  await i18n.whenStartTableLoaded();
  return i18n;
}

describe('a screen and its words', () => {
  it('shows the start words at once, and a later part only once it has loaded, in the language of the page', async () => {
    const i18n = await freshRuntime('de');
    expect(i18n.t('common.cancel')).toBe('Abbrechen');
    expect(i18n.t('settings.developer.title')).toBe('settings.developer.title');
    await i18n.loadWords('settings');
    expect(i18n.t('settings.developer.title')).toBe('Entwickler');
  });

  it('holds a component that needs a part until its words are there, so its first frame is translated', async () => {
    const i18n = await freshRuntime('de');
    const shown: string[] = [];
    function ModsTitle() {
      i18n.useWords('mods');
      const title = i18n.useT()('library.mods.title');
      shown.push(title);
      return <h1>{title}</h1>;
    }
    await act(async () => {
      render(
        <Suspense fallback={null}>
          <ModsTitle />
        </Suspense>,
      );
      await i18n.loadWords('mods');
    });
    // Every frame it drew was already in German: none showed the key or the English title.
    expect(shown).toEqual(['Modifikationen']);
    expect(screen.getByRole('heading')).toHaveTextContent('Modifikationen');
  });

  it('brings the parts already asked for in the language switched to', async () => {
    const i18n = await freshRuntime('de');
    await i18n.loadWords('mods');
    const french = (tableOf('fr') as { library: { mods: { title: string } } }).library.mods.title;
    const arrived = new Promise<void>((resolve) => {
      const stop = i18n.subscribeLocale(() => {
        if (i18n.t('library.mods.title') !== french) return;
        stop();
        resolve();
      });
    });
    act(() => i18n.setLocale('fr'));
    await arrived;
    expect(i18n.getLocale()).toBe('fr');
  });
});
