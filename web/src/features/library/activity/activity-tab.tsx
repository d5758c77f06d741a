import { useT } from '@/i18n';
import { useStore } from '@/lib/store';
import type { ProjectRow } from '@/lib/types/view';
import { PlayReport } from '@/features/library/insights/report/play-report';
import { LogView } from './log-view';
import { isBusy, projectJob, projectLogCount } from './project-job';
import { ReportBox } from './report-box';
import { StatusRow } from './status-row';
import { useLogReader } from './use-log-reader';

/** The Activity tab: the project's job, what can be done about it, and its live log. */
export function ActivityTab({ row }: { row: ProjectRow }) {
  const t = useT();
  const mainJob = useStore((s) => s.snap?.job ?? null);
  const busy = useStore((s) => isBusy(s.snap));
  const job = projectJob(row, mainJob);
  const count = useStore((s) => projectLogCount(row, s.snap?.job ?? null, s.logs));
  const held = useLogReader(row.repo, job?.generation ?? 0, count);

  return (
    <div className="flex flex-col gap-4">
      {row.activity?.warm_up && (
        <p className="rounded-lg border border-line bg-fill-1 px-4 py-3 text-secondary text-fg-2">{t('library.activity.warmUp')}</p>
      )}
      <StatusRow row={row} job={job} busy={busy} lines={held.lines} />
      {job?.failed && !job.running && <ReportBox row={row} />}
      {held.omitted > 0 && (
        <p className="text-secondary text-fg-3">{t('library.activity.omitted', { count: held.omitted })}</p>
      )}
      <p className="text-secondary text-fg-3">{t('library.activity.fixExplain')}</p>
      <LogView held={held} />
      <PlayReport row={row} />
    </div>
  );
}
