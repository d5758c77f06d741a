/** One project folder of the storage report; all sizes are bytes. */
export interface StorageProject {
  slug: string;
  repo: string;
  label: string;
  sources: number;
  builds: number;
  previous: number;
  cache: number;
  saves: number;
}

/** The answer of `storage_scan`. */
export interface StorageReport {
  total_bytes: number;
  /** Free space on the drive, when it could be measured. */
  free_bytes?: number | null;
  /** Checkpoints and logs, outside any project. */
  other_bytes: number;
  projects: StorageProject[];
}

export interface ShownProject extends StorageProject {
  total: number;
}

const isObject = (value: unknown): value is Record<string, unknown> => typeof value === 'object' && value !== null;

/** A scan answer the pane can show; anything else leaves the last report in place. */
export function isStorageReport(value: unknown): value is StorageReport {
  return (
    isObject(value) &&
    typeof value.total_bytes === 'number' &&
    typeof value.other_bytes === 'number' &&
    Array.isArray(value.projects) &&
    value.projects.every((row) => isObject(row) && typeof row.slug === 'string' && typeof row.repo === 'string')
  );
}

/** The projects that take space, largest first; equal totals keep the report's order. */
export function shownProjects(report: StorageReport): ShownProject[] {
  return report.projects
    .map((row) => ({ ...row, total: row.sources + row.builds + row.previous + row.cache + row.saves }))
    .filter((row) => row.total > 0)
    .sort((a, b) => b.total - a.total);
}

/** What clearing every previous build and shader cache would give back. */
export function freeableBytes(projects: readonly StorageProject[]): number {
  return projects.reduce((sum, row) => sum + row.previous + row.cache, 0);
}

export type ClearPart = 'previous' | 'cache';

export const clearKey = (part: ClearPart, slug: string) => `${part}:${slug}`;

/**
 * A click on a clear button. Clearing takes two clicks on the same button: the first arms it
 * (and disarms any other), the second disarms it and clears.
 */
export function pressClear(armed: string | null, key: string): { armed: string | null; clear: boolean } {
  return armed === key ? { armed: null, clear: true } : { armed: key, clear: false };
}
