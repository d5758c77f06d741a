import type { BulkKind } from '@/lib/types/action';
import type { BuildJobView, BulkView, ProjectRow, View } from '@/lib/types/view';
import { actionState } from '../hero/action-state';
import { isPickable, isTakenDown } from './rows';

export const BULK_KINDS: readonly BulkKind[] = ['install', 'update', 'warm', 'uninstall'];

const TARGET: Record<BulkKind, (row: ProjectRow) => boolean> = {
  install: (row) => !row.installed && row.kind === 'git' && !isTakenDown(row),
  update: (row) => row.installed && Boolean(row.update) && !isTakenDown(row),
  warm: (row) => row.installed && !row.standalone,
  uninstall: (row) => row.installed,
};

/** The picked rows a bulk kind applies to. */
export function bulkTargets(kind: BulkKind, rows: readonly ProjectRow[]): ProjectRow[] {
  return rows.filter((row) => isPickable(row) && TARGET[kind](row));
}

const joinsRun = (kind: string) => kind === 'install' || kind === 'update';

/** Whether a kind cannot start now: a run of another family, missing tools, or missing game files. */
export function bulkKindBlocked(kind: BulkKind, snap: Pick<View, 'bulk' | 'tools' | 'files'>): boolean {
  const bulk = snap.bulk;
  if (bulk?.running && !(joinsRun(kind) && joinsRun(bulk.kind))) return true;
  if (kind === 'install') return snap.tools !== null && !snap.tools.ready;
  if (kind === 'warm') return !snap.files.ok;
  return false;
}

/** "Update all" targets, or none when fewer than two or a warm or uninstall run is going. */
export function updateAllTargets(snap: View): ProjectRow[] {
  const targets = bulkTargets('update', [...snap.custom, ...snap.list.items]);
  if (targets.length < 2) return [];
  if (snap.bulk?.running && !joinsRun(snap.bulk.kind)) return [];
  return targets;
}

/** The queue card's position: the one running now, never past the total. */
export function bulkPosition(bulk: BulkView): number {
  return Math.min(bulk.done + bulk.failed.length + 1, bulk.total);
}

/**
 * The job the job bar follows: a running per-project build (the selected one first), else the
 * newest job, so an update that ended after a play shows its own end, not the play's.
 */
export function shownJob(snap: View): BuildJobView | null {
  const rows = [...snap.custom, ...snap.list.items];
  const running = rows.filter((row) => row.build_job?.running);
  const chosen = running.find((row) => row.repo === snap.selected) ?? running[0];
  if (chosen?.build_job) return chosen.build_job;
  let newest: BuildJobView | null = snap.job;
  for (const row of rows)
    if (row.build_job && (newest === null || row.build_job.generation > newest.generation)) newest = row.build_job;
  return newest;
}

/**
 * A job that ended well for an installed project that still needs setting up (its game files,
 * say): its own "ready to play" would contradict the hero's Set up.
 */
export function endedAwaitingSetUp(job: BuildJobView, snap: View): boolean {
  if (job.running || job.failed) return false;
  const row = [...snap.custom, ...snap.list.items].find((candidate) => candidate.repo === job.repo);
  return row?.installed === true && actionState(row, snap).kind === 'setup';
}

export const jobKey = (job: BuildJobView): string => `${job.repo ?? ''}|${job.stage}`;

/** Whether the job bar shows: a stage to tell, not a play, not dismissed. */
export function jobBarShown(job: BuildJobView | null, dismissed: string | null): job is BuildJobView {
  return job !== null && job.stage !== '' && job.stage_kind !== 'playing' && jobKey(job) !== dismissed;
}
