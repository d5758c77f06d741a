import { useStore } from '@/lib/store';
import type { ProjectRow } from '@/lib/types/view';

/** True while the main job or any project's own build runs: version changes wait for it. */
export function useAnyBuildRunning(): boolean {
  return useStore((s) => (s.snap ? s.snap.job.running || s.snap.active_builds > 0 : false));
}

/** True while the main job or this project's own build runs. */
export function useProjectBusy(row: ProjectRow): boolean {
  const mainJob = useStore((s) => s.snap?.job.running ?? false);
  return mainJob || (row.build_job?.running ?? false);
}

export function useRun() {
  return useStore((s) => s.run);
}
