import type { Locale } from '@/i18n/locales';
import { en } from '@/i18n/messages/en';
import type { TableFragment } from '@/i18n/words';

// The unit tests' words: English whole from the first line, and any part of another language
// brings its whole table, so a part rendered alone shows its words as the page's screens do
// once theirs have arrived. How the page splits its words is tested against the real loader.
const tables = import.meta.glob<{ default: TableFragment }>(['../i18n/messages/*/index.ts', '!../i18n/messages/en/index.ts']);

export function englishStart(): TableFragment {
  return en as unknown as TableFragment;
}


export async function loadPart(locale: Locale): Promise<TableFragment> {
  if (locale === 'en') return englishStart();
  const loader = tables[`../i18n/messages/${locale}/index.ts`];
  if (!loader) throw new Error(`no table for ${locale}`);
  return (await loader()).default;
}
