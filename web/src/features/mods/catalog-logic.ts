import { formatBytes, formatLocale, t, type Locale, type MessageKey } from '@/i18n';
import type { CatalogEntry, CatalogRuntime, ModCatalog, ProjectRow } from '@/lib/types/view';

/** What the view shows when the catalogue could not be asked for at all. */
export const FALLBACK_CATALOG: ModCatalog = {
  status: 'offline',
  fetching: false,
  failed: true,
  generated: null,
  repo: '',
  contribute: '',
  runtimes: [],
  mods: [],
};

const KIND_KEYS: Readonly<Record<string, MessageKey>> = {
  'quastel-dll': 'library.mods.kinds.quastelDll',
  'host-dll': 'library.mods.kinds.hostDll',
  'plinthar-plugin': 'library.mods.kinds.plintharPlugin',
  osmerel: 'library.mods.kinds.osmerel',
  calvora: 'library.mods.kinds.calvora',
  'loose-files': 'library.mods.kinds.looseFiles',
  'stream-replace': 'library.mods.kinds.streamReplace',
  tool: 'library.mods.kinds.tool',
  framework: 'library.mods.kinds.framework',
  patch: 'library.mods.kinds.patch',
  menu: 'library.mods.kinds.menu',
  utility: 'library.mods.kinds.utility',
  vehicle: 'library.mods.kinds.vehicle',
  map: 'library.mods.kinds.map',
  graphics: 'library.mods.kinds.graphics',
  audio: 'library.mods.kinds.audio',
  weapon: 'library.mods.kinds.weapon',
  character: 'library.mods.kinds.character',
};

/** A kind's label; a kind the page does not know reads as the catalogue wrote it. */
export function kindLabel(kind: string): string {
  const key = Object.hasOwn(KIND_KEYS, kind) ? KIND_KEYS[kind] : undefined;
  return key ? t(key) : kind;
}

export function shownName(entry: CatalogEntry, locale: Locale): string {
  return entry.translations[locale]?.name || entry.name;
}

export function shownSummary(entry: CatalogEntry, locale: Locale): string {
  return entry.translations[locale]?.summary || entry.summary;
}

/** The player's installed builds, by lower-cased repository. */
export function yourRepos(rows: readonly ProjectRow[]): Set<string> {
  return new Set(rows.filter((row) => row.installed).map((row) => row.repo.toLowerCase()));
}

export function isYourRuntime(runtime: CatalogRuntime, repos: ReadonlySet<string>): boolean {
  return runtime.repos.some((repo) => repos.has(repo.toLowerCase()));
}

/** The runtime families, the player's own first, each group in catalogue order. */
export function runtimesYoursFirst(runtimes: readonly CatalogRuntime[], repos: ReadonlySet<string>): CatalogRuntime[] {
  const yours = runtimes.filter((runtime) => isYourRuntime(runtime, repos));
  return [...yours, ...runtimes.filter((runtime) => !yours.includes(runtime))];
}

/** The families of the launcher's own catalogue entry that the catalogue knows. */
export function entryRuntimes(entry: CatalogEntry, runtimes: readonly CatalogRuntime[]): CatalogRuntime[] {
  return entry.runtimes.flatMap((id) => runtimes.find((runtime) => runtime.id === id) ?? []);
}

/** The names of the mods an entry needs; an id not in the catalogue stands for itself. */
export function neededNames(entry: CatalogEntry, mods: readonly CatalogEntry[], locale: Locale): string[] {
  return entry.requires.map((id) => {
    const needed = mods.find((mod) => mod.id === id);
    return needed ? shownName(needed, locale) : id;
  });
}

export type Fact = { kind: 'grade'; text: string } | { kind: 'plain'; text: string };

/** The card's bottom line: grade, kind, licence, then how it is delivered. */
export function cardFacts(entry: CatalogEntry): Fact[] {
  const facts: Fact[] = [];
  if (entry.grade) facts.push({ kind: 'grade', text: t('library.mods.card.grade', { grade: entry.grade }) });
  const kind = kindLabel(entry.kind);
  if (kind) facts.push({ kind: 'plain', text: kind });
  if (entry.license && entry.license !== 'NOASSERTION') facts.push({ kind: 'plain', text: entry.license });
  if (entry.delivery === 'source') facts.push({ kind: 'plain', text: t('library.mods.card.source') });
  else if (entry.size > 0) facts.push({ kind: 'plain', text: formatBytes(entry.size) });
  return facts;
}

/** The catalogue's date as a medium date of the page's language, or its text when it is no date. */
export function catalogDate(generated: string, locale: Locale): string {
  const time = Date.parse(generated);
  if (Number.isNaN(time)) return generated;
  return new Intl.DateTimeFormat(formatLocale(locale), { dateStyle: 'medium' }).format(time);
}

/**
 * Links from the catalogue come from outside (the feed is another site's): only web pages
 * are opened, never a file, a share or another program's scheme.
 */
export function isWebLink(link: string | null | undefined): link is string {
  if (!link) return false;
  try {
    const { protocol } = new URL(link);
    return protocol === 'https:' || protocol === 'http:';
  } catch {
    return false;
  }
}
