import type { LogCounts } from '@/lib/store';
import type { BuildJobView, ProjectRow, View } from '@/lib/types/view';

/** The job the Activity tab shows: the project's own build, else the main job on this project. */
export function projectJob(row: ProjectRow, mainJob: BuildJobView | null): BuildJobView | null {
  if (row.build_job) return row.build_job;
  return mainJob && mainJob.repo === row.repo ? mainJob : null;
}

/** The shown job's log line count at the last snapshot: 0 without a job. */
export function projectLogCount(row: ProjectRow, mainJob: BuildJobView | null, logs: LogCounts): number {
  if (row.build_job) return logs[row.repo] ?? 0;
  return mainJob && mainJob.repo === row.repo ? (logs[''] ?? 0) : 0;
}

/** Busy: the main job runs or some project's own build does. */
export function isBusy(snap: View | null): boolean {
  return snap ? snap.job.running || snap.active_builds > 0 : false;
}

export type JobMark = 'running' | 'failed' | 'done' | null;

export function jobMark(job: Pick<BuildJobView, 'running' | 'failed' | 'stage'> | null): JobMark {
  if (!job) return null;
  if (job.running) return 'running';
  if (job.failed) return 'failed';
  return job.stage !== '' ? 'done' : null;
}
