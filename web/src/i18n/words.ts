import englishStartFiles from 'virtual:kelvoranth-words/en/start';
import { partLoader } from 'virtual:kelvoranth-words';
import type { Locale } from './locales';
import type { WordPart } from './parts';

/** Some families of a table, each holding some of its areas' keys. */
export type TableFragment = Record<string, Record<string, unknown>>;

type AreaModule = Readonly<Record<string, unknown>>;

/** Adds an area file's keys to its family: `library.hero.ts` to `library`, `common.ts` to `common`. */
export function addArea(into: TableFragment, stem: string, module: AreaModule): void {
  const family = stem.split('.')[0] as string;
  for (const value of Object.values(module)) into[family] = { ...into[family], ...(value as Record<string, unknown>) };
}

function assemble(files: readonly (readonly [string, AreaModule])[]): TableFragment {
  const table: TableFragment = {};
  for (const [stem, module] of files) addArea(table, stem, module);
  return table;
}

/** English's start part comes with the page itself, so an English start needs no second request. */
export function englishStart(): TableFragment {
  return assemble(englishStartFiles);
}

/** Loads one part of a language's table (one chunk); rejects when it cannot load. */
export async function loadPart(locale: Locale, part: WordPart): Promise<TableFragment> {
  if (locale === 'en' && part === 'start') return englishStart();
  const loader = partLoader(`${locale}/${part}`);
  if (!loader) throw new Error(`no ${part} words for ${locale}`);
  return assemble((await loader()).default);
}
