import { CircleAlert, CircleCheck } from 'lucide-react';
import type { ReactElement } from 'react';
import { useT } from '@/i18n';
import { Button, MachineText, Spinner, Tooltip } from '@/components/ui';
import { useStore } from '@/lib/store';
import type { BuildJobView, ProjectRow } from '@/lib/types/view';
import { cn } from '@/lib/utils/cn';
import { copyLog, copySummary, exportLog } from './log-operations';
import { jobMark } from './project-job';

function Mark({ job }: { job: BuildJobView | null }) {
  const mark = jobMark(job);
  if (mark === 'running') return <Spinner />;
  if (mark === 'failed') return <CircleAlert aria-hidden className="size-4 shrink-0 text-bad" />;
  if (mark === 'done') return <CircleCheck aria-hidden className="size-4 shrink-0 text-ok" />;
  return null;
}

function Titled({ title, children }: { title: string; children: ReactElement }) {
  return <Tooltip label={title}>{children}</Tooltip>;
}

export interface StatusRowProps {
  row: ProjectRow;
  job: BuildJobView | null;
  busy: boolean;
  lines: readonly string[];
}

/** The job's mark and stage, then what the player can do about this project's log. */
export function StatusRow({ row, job, busy, lines }: StatusRowProps) {
  const t = useT();
  const run = useStore((s) => s.run);
  const repo = row.repo;
  const canRepair = !busy && row.installed;
  const empty = lines.length === 0;
  return (
    <div className="flex flex-wrap items-center gap-x-4 gap-y-2">
      {/* Room of its own before the buttons beside it: where both do not fit, the buttons move
          under it, and a long stage wraps rather than being cut. */}
      <div className="flex min-w-0 flex-1 basis-48 items-center gap-2">
        <Mark job={job} />
        <span className={cn('min-w-0 text-body break-words', job?.failed ? 'text-bad' : 'text-fg')}>
          {job && job.stage !== '' ? <MachineText text={job.stage} /> : t('library.activity.nothing')}
        </span>
      </div>
      <div className="flex flex-wrap gap-2">
        {canRepair && (
          <Titled title={t('library.activity.fixTitle')}>
            <Button size="sm" onClick={() => void run({ type: 'fix', repo })}>
              {t('library.fix')}
            </Button>
          </Titled>
        )}
        {canRepair && (
          <Titled title={t('library.activity.clearCacheTitle')}>
            <Button size="sm" onClick={() => void run({ type: 'clear_shader_cache', repo })}>
              {t('library.activity.clearCache')}
            </Button>
          </Titled>
        )}
        {job?.stoppable && (
          <Button size="sm" variant="danger" onClick={() => void run({ type: 'stop' })}>
            {t('library.action.stop')}
          </Button>
        )}
        <Button size="sm" disabled={empty} onClick={() => void copyLog(lines)}>
          {t('common.copy')}
        </Button>
        <Titled title={t('library.activity.summaryTitle')}>
          <Button size="sm" onClick={() => void copySummary(repo)}>
            {t('library.activity.summary')}
          </Button>
        </Titled>
        <Titled title={t('library.activity.exportTitle')}>
          <Button size="sm" disabled={empty} onClick={() => void exportLog(repo)}>
            {t('library.activity.export')}
          </Button>
        </Titled>
      </div>
    </div>
  );
}
