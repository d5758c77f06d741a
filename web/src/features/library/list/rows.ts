import type { ProjectRow, View } from '@/lib/types/view';

export type GroupId = 'favorites' | 'watched' | 'custom' | 'installed' | 'all';

export interface RowGroup {
  id: GroupId;
  rows: ProjectRow[];
}

export interface ListFilters {
  /** The search text as typed. */
  search: string;
  /** Searching is off in screenshot mode and while the sidebar is folded. */
  searching: boolean;
  sort: number;
  tier: number;
  showNuked: boolean;
  gpuFilter: number;
}

export function filtersOf(snap: View, search: string, searching: boolean): ListFilters {
  const s = snap.settings;
  return { search, searching, sort: s.list_sort, tier: s.list_tier, showNuked: s.show_nuked, gpuFilter: s.gpu_filter };
}

export const isTakenDown = (row: ProjectRow): boolean => Boolean(row.listing.nuked);

/** A row that can join a bulk pick: not a local folder, not a taken-down project without a copy. */
export function isPickable(row: ProjectRow): boolean {
  return row.kind !== 'local' && !(isTakenDown(row) && !row.installed);
}

const TIERS: Record<number, string> = { 1: 'tracked', 2: 'watchlist' };
const CARDS: Record<number, string> = { 1: 'nvidia', 2: 'amd' };

export function listQuery(filters: ListFilters): string {
  return filters.searching ? filters.search.trim().toLowerCase() : '';
}

function passes(row: ProjectRow, filters: ListFilters, query: string): boolean {
  if (query && !row.name.toLowerCase().includes(query) && !row.repo.toLowerCase().includes(query)) return false;
  if (!row.custom && filters.tier !== 0 && row.listing.tier !== TIERS[filters.tier]) return false;
  if (!filters.showNuked && isTakenDown(row) && !row.installed) return false;
  const card = CARDS[filters.gpuFilter];
  if (card && !row.custom && !row.gpu.some((maker) => maker.toLowerCase() === card)) return false;
  return true;
}

type SortKey = (row: ProjectRow) => string | number | null;

const SORT_KEYS: Record<number, SortKey> = {
  1: (row) => row.name.toLowerCase(),
  2: (row) => row.fps,
  3: (row) => row.listing.stars,
  4: (row) => row.listing.commits7d,
  5: (row) => row.personal_fps,
};

// Names collate in the page's language, which the player chooses, not in the browser's own.
const collators = new Map<string, Intl.Collator>();

function collatorFor(locale: string): Intl.Collator {
  let collator = collators.get(locale);
  if (!collator) {
    collator = new Intl.Collator(locale);
    collators.set(locale, collator);
  }
  return collator;
}

/**
 * Stable sort by the chosen key; a missing key goes last, texts ascend by the page
 * language's comparison, numbers descend.
 */
export function sortRows(rows: readonly ProjectRow[], sort: number, locale: string): ProjectRow[] {
  const key = SORT_KEYS[sort];
  if (!key) return [...rows];
  const collator = collatorFor(locale);
  return [...rows].sort((a, b) => {
    const ka = key(a);
    const kb = key(b);
    if (ka === null || kb === null) return ka === kb ? 0 : ka === null ? 1 : -1;
    if (typeof ka === 'string' && typeof kb === 'string') return collator.compare(ka, kb);
    return Number(kb) - Number(ka);
  });
}

/** The list's five groups in order, empty ones dropped; every passing row sits in exactly one. */
export function groupRows(snap: View, filters: ListFilters, locale: string): RowGroup[] {
  const query = listQuery(filters);
  const rows = [...snap.custom, ...snap.list.items].filter((row) => passes(row, filters, query));
  const sorted = sortRows(rows, filters.sort, locale);
  const plain = sorted.filter((row) => !row.favorite && !row.watched);
  const groups: RowGroup[] = [
    { id: 'favorites', rows: sorted.filter((row) => row.favorite) },
    { id: 'watched', rows: sorted.filter((row) => row.watched && !row.favorite) },
    { id: 'custom', rows: plain.filter((row) => row.custom) },
    { id: 'installed', rows: plain.filter((row) => !row.custom && row.installed) },
    { id: 'all', rows: plain.filter((row) => !row.custom && !row.installed) },
  ];
  return groups.filter((group) => group.rows.length > 0);
}

/** How many list filters are on, for the filter button's dot and text. */
export function filterCount(settings: View['settings']): number {
  return [
    settings.gpu_filter !== 0,
    settings.show_nuked,
    settings.list_sort !== 0,
    settings.list_tier !== 0,
    settings.spec_ram_gb !== null || settings.spec_vram_gb !== null,
  ].filter(Boolean).length;
}

/** A memory field's text as the figure to send: above 0, a comma read as the decimal point; else null. */
export function readMemoryField(text: string): number | null {
  const trimmed = text.trim().replace(',', '.');
  if (!trimmed) return null;
  const value = Number(trimmed);
  return Number.isFinite(value) && value > 0 ? value : null;
}

export type RowClick = { kind: 'pick' } | { kind: 'portal'; url: string } | { kind: 'select' };

/** The portal page of a project; its id is outside text, so it is encoded into the path. */
export function portalLink(site: string, id: string | null): string {
  return id ? `${site}/projects/${encodeURIComponent(id)}` : site;
}

/** What a click on a row does: Ctrl or Cmd picks a pickable row; a lost project opens its portal page. */
export function rowClick(row: ProjectRow, picking: boolean, site: string): RowClick {
  if (picking && isPickable(row)) return { kind: 'pick' };
  if (isTakenDown(row) && !row.installed) return { kind: 'portal', url: portalLink(site, row.listing.id) };
  return { kind: 'select' };
}
