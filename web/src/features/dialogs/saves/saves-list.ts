import type { SaveChoice } from '@/lib/types/action';

export type SaveTab = 'this_build' | 'other_builds' | 'favorites';

export interface SaveEntry {
  title: string;
  detail: string;
  kind: 'continue' | 'fresh' | 'copy';
  path: string | null;
  source: string | null;
}

export interface SavesList {
  has_current: boolean;
  this_build: SaveEntry[];
  other_builds: SaveEntry[];
  favorites: SaveEntry[];
}

/** After a reload: the tab to show and the title of the entry to select there. */
export interface SaveTarget {
  tab: SaveTab;
  title: string | null;
}

/** The folder a save lives in: the folder a copy starts from, else the one a checkpoint is taken from. */
export const entryFolder = (entry: SaveEntry): string | null => entry.path ?? entry.source;

/** The entry selected after a load: a named one when asked for, else the active save or the one after it. */
export function selectionAfterLoad(list: SavesList, target: SaveTarget | null): number {
  if (!target) return list.has_current ? 0 : 1;
  const found = list[target.tab].findIndex((entry) => entry.title === target.title);
  return found < 0 ? 0 : found;
}

/** What Play starts from; none for a copy that names no folder to copy. */
export function saveChoice(entry: SaveEntry): SaveChoice | null {
  if (entry.kind !== 'copy') return { kind: entry.kind };
  return entry.path ? { kind: 'copy', path: entry.path } : null;
}
