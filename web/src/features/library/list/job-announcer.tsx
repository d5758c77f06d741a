import { useEffect, useRef, useState } from 'react';
import { useT } from '@/i18n';
import { allRows, shownNames, useStore } from '@/lib/store';
import type { BuildJobView } from '@/lib/types/view';
import { jobBarShown, shownJob } from './bulk';
import { jobLine } from './job-line';

const jobId = (job: BuildJobView) => `${job.repo ?? ''}|${job.generation}`;

/** What changes an announcement: the job, and its step while it runs; its stage text's progress does not. */
const momentOf = (job: BuildJobView) => `${jobId(job)}|${job.running ? `run|${job.stage_kind}` : 'end'}`;

/**
 * A polite status region, there from the start, that tells a screen reader each step of the
 * job the sidebar shows and how it ended: one sentence per step, never the log's lines. A job
 * the page never saw running (an old end after a reload) is not told.
 */
export function JobAnnouncer() {
  const t = useT();
  const snap = useStore((s) => s.snap);
  const screenshot = useStore((s) => s.screenshot);
  const [said, setSaid] = useState('');
  const told = useRef<string | null>(null);
  const seenRunning = useRef(new Set<string>());
  const job = snap ? shownJob(snap) : null;
  const moment = job && jobBarShown(job, null) ? momentOf(job) : null;

  useEffect(() => {
    if (!snap || !job || moment === null || moment === told.current) return;
    told.current = moment;
    if (job.running) seenRunning.current.add(jobId(job));
    else if (!seenRunning.current.has(jobId(job))) return;
    const rows = allRows(snap);
    const row = rows.find((candidate) => candidate.repo === job.repo);
    const name = row ? shownNames(row, screenshot, rows).name : t('shell.job.product');
    // A running step is told by its whole sentence ("Building (the first time takes several
    // minutes)"), as the hero's status line shows it; an end as the job bar says it.
    setSaid(t('shell.job.announce', { name, stage: job.running ? job.stage : jobLine(job, snap) }));
    // The moment stands for the job's step: a new snapshot of the same step tells nothing new.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [moment]);

  return (
    <div role="status" data-testid="job-status" className="sr-only">
      {said}
    </div>
  );
}
