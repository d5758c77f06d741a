import { useEffect, useState } from 'react';
import { formatNumber, t } from '@/i18n';
import type { BuildJobView } from '@/lib/types/view';

// The snapshot tells a build's step, not how far it has got: the time the job has taken so far
// at least shows that a long build still moves. It counts from the job's own start as the back
// end keeps it, so a reload of the page, a second window and the command line all count alike.

type Step = Pick<BuildJobView, 'running' | 'failed' | 'stage_kind' | 'started_ms'>;

/** Minutes and seconds, "12:05", in the page's digits. */
export function elapsedText(ms: number): string {
  const seconds = Math.max(0, Math.floor(ms / 1000));
  const minutes = formatNumber(Math.floor(seconds / 60), { useGrouping: false });
  const rest = formatNumber(seconds % 60, { minimumIntegerDigits: 2 });
  return t('shell.job.elapsed', { time: `${minutes}:${rest}` });
}

/** Whether a job's step is a build, the one step long enough to need its time shown. */
export const isLongStep = (job: Pick<BuildJobView, 'running' | 'failed' | 'stage_kind'> | null): boolean =>
  job?.running === true && !job.failed && job.stage_kind === 'building';

/** The time a running build's job has taken so far, updated every second; null for other steps. */
export function useStepTime(job: Step | null): string | null {
  const since = job && isLongStep(job) ? job.started_ms : null;
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    if (since === null) return;
    setNow(Date.now());
    const timer = setInterval(() => setNow(Date.now()), 1000);
    return () => clearInterval(timer);
  }, [since]);
  if (since === null) return null;
  return elapsedText(now - since);
}
