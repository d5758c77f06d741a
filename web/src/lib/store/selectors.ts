import { useCallback, useMemo } from 'react';
import { t } from '@/i18n';
import type { BuildJobView, ProjectRow, View } from '@/lib/types/view';
import { linkPlace, linkWithoutCredentials } from '@/lib/utils/link-text';
import { allRows } from './merge';
import { useStore } from './use-store';

export type JobState = Omit<BuildJobView, 'log_lines'>;

/** The selected project's row, or null. */
export function selectedProject(snap: View | null): ProjectRow | null {
  if (!snap) return null;
  return allRows(snap).find((row) => row.repo === snap.selected) ?? null;
}

export function useSelectedProject(): ProjectRow | null {
  const snap = useStore((s) => s.snap);
  return useMemo(() => selectedProject(snap), [snap]);
}

// One stripped job per snapshot job: since the merge keeps the job object while its content
// is unchanged, every caller gets the very same object until a field really changes.
const strippedJobs = new WeakMap<BuildJobView, JobState>();

export function jobState(job: BuildJobView): JobState {
  let state = strippedJobs.get(job);
  if (!state) {
    const { log_lines: _counted, ...rest } = job;
    state = rest;
    strippedJobs.set(job, state);
  }
  return state;
}

/** The main job without its log count, so a growing log alone re-renders nothing. */
export function useJob(): JobState | null {
  const job = useStore((s) => s.snap?.job ?? null);
  return job ? jobState(job) : null;
}

export interface ShownNames {
  name: string;
  repo: string;
  owner: string | null;
  /** Where the project comes from (its link's host and path) when another row has its name; else null. */
  place: string | null;
}

/** The names to show for a row (its link without a password); in screenshot mode numbered examples instead of real ones. */
export function shownNames(row: ProjectRow, screenshot: boolean, rows: readonly ProjectRow[]): ShownNames {
  if (!screenshot) {
    const name = row.name.trim().toLocaleLowerCase();
    const shared = rows.some((other) => other.repo !== row.repo && other.name.trim().toLocaleLowerCase() === name);
    return { name: row.name, repo: linkWithoutCredentials(row.repo), owner: row.owner, place: shared ? linkPlace(row.repo) : null };
  }
  const digits = String(rows.findIndex((other) => other.repo === row.repo) + 1).padStart(2, '0');
  return { name: t('common.exampleProject', { n: digits }), repo: `example/project-${digits}`, owner: null, place: null };
}

export function useScreenshotNames(): (row: ProjectRow) => ShownNames {
  const screenshot = useStore((s) => s.screenshot);
  const snap = useStore((s) => s.snap);
  const rows = useMemo(() => allRows(snap), [snap]);
  return useCallback((row: ProjectRow) => shownNames(row, screenshot, rows), [screenshot, rows]);
}
