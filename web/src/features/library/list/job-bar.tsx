import { CircleAlert, CircleCheck, FileText, Square, X } from 'lucide-react';
import { useEffect, useMemo, useState } from 'react';
import { Button } from '@/components/ui/button';
import { cn } from '@/lib/utils/cn';
import { Tooltip } from '@/components/ui/tooltip';
import { useT } from '@/i18n';
import { stageLabel } from '@/lib/compat';
import { allRows, shownNames, useStore } from '@/lib/store';
import { useStepTime } from '../hero/stage-clock';
import { jobBarShown, jobKey, shownJob } from './bulk';
import { jobLine } from './job-line';
import { showLog } from './show-log';

/** The current job in the sidebar's foot: its project, its stage, Build log, Stop or Dismiss. */
export function JobBar() {
  const t = useT();
  const snap = useStore((s) => s.snap);
  const screenshot = useStore((s) => s.screenshot);
  const run = useStore((s) => s.run);
  const [dismissed, setDismissed] = useState<string | null>(null);
  const rows = useMemo(() => allRows(snap), [snap]);
  const job = snap ? shownJob(snap) : null;
  const running = job?.running === true;
  const stepTime = useStepTime(job);
  // The strip's runner stays while the strip folds away after the job, then leaves with it.
  const [runner, setRunner] = useState(running);
  // A job that starts again brings its bar back, even with the same stage text.
  useEffect(() => {
    if (running) {
      setDismissed(null);
      setRunner(true);
    }
  }, [running]);
  if (!jobBarShown(job, dismissed)) return null;
  const nameOf = (repo: string | null) => {
    const row = rows.find((r) => r.repo === repo);
    return row ? shownNames(row, screenshot, rows).name : null;
  };
  const stageLine = jobLine(job, snap);
  // The tooltip tells what the line shortens, never another story: an end that needs a set-up
  // says so in both.
  const wholeLine = running && !job.failed ? job.stage : stageLine;
  const others = rows.filter((row) => row.build_job?.running && row.build_job !== job);
  return (
    <section data-testid="job-bar" className="no-drag mx-3 mb-2 overflow-hidden rounded-md border border-line bg-raised text-secondary">
      <div className="flex items-center gap-2 p-2.5">
        {running ? (
          <span className="size-2 shrink-0 rounded-full bg-accent" aria-hidden />
        ) : job.failed ? (
          <CircleAlert size={14} className="shrink-0 text-bad" aria-hidden />
        ) : (
          <CircleCheck size={14} className="shrink-0 text-ok" aria-hidden />
        )}
        <div className="min-w-0 flex-1">
          <p className="truncate font-medium text-fg">{nameOf(job.repo) ?? t('shell.job.product')}</p>
          <p data-testid="job-stage" className="break-words text-fg-3" title={wholeLine}>
            {stageLine}
            {stepTime && (
              <>
                {' · '}
                <span className="tabular-nums">{stepTime}</span>
              </>
            )}
          </p>
        </div>
        <Tooltip label={t('shell.job.log')}>
          <Button size="icon-sm" variant="ghost" aria-label={t('shell.job.log')} onClick={() => showLog(job.repo)}>
            <FileText size={14} aria-hidden />
          </Button>
        </Tooltip>
        {job.stoppable && running && (
          <Tooltip label={t('common.stop')}>
            <Button size="icon-sm" variant="ghost" aria-label={t('common.stop')} onClick={() => void run({ type: 'stop' })}>
              <Square size={13} aria-hidden />
            </Button>
          </Tooltip>
        )}
        {!running && (
          <Button size="icon-sm" variant="ghost" aria-label={t('shell.job.dismiss')} onClick={() => setDismissed(jobKey(job))}>
            <X size={14} aria-hidden />
          </Button>
        )}
      </div>
      {others.map((row) => (
        <button key={row.repo} type="button" onClick={() => showLog(row.repo)} className="block w-full truncate px-2.5 pb-1.5 text-start text-fg-3 hover:text-fg">
          {shownNames(row, screenshot, rows).name} · {stageLabel(row.build_job!.stage_kind, row.build_job!.stage)}
        </button>
      ))}
      {/* It unfolds as a job starts and folds away as it ends; a job already running when the
          bar first appears shows it at once. */}
      <div
        data-testid={running ? 'job-strip' : undefined}
        className={cn('overflow-hidden bg-fill-2 transition-[height,opacity] duration-220', running ? 'h-0.5 opacity-100' : 'h-0 opacity-0')}
        onTransitionEnd={() => {
          if (!running) setRunner(false);
        }}
        aria-hidden
      >
        {(running || runner) && (
          <div className="h-full w-1/3 animate-busy-strip bg-accent motion-reduce:w-full motion-reduce:animate-none motion-reduce:opacity-50" />
        )}
      </div>
    </section>
  );
}
