import { useEffect, useState } from 'react';
import { formatNumber, t } from '@/i18n';
import type { BuildJobView } from '@/lib/types/view';

// The snapshot tells a build's step, not how far it has got: the time it has taken so far at
// least shows that a long build still moves. The start is the moment this window first saw
// the step, kept for the window's session so a reload of the page goes on counting.

const SINCE_KEY = 'kelvoranth.stage-since';
const KEPT = 8;

type Step = Pick<BuildJobView, 'repo' | 'generation' | 'stage'>;

const stepKey = (job: Step) => `${job.repo ?? ''}|${job.generation}|${job.stage}`;

function readSeen(): Record<string, number> {
  try {
    const parsed: unknown = JSON.parse(sessionStorage.getItem(SINCE_KEY) ?? '{}');
    return parsed && typeof parsed === 'object' ? (parsed as Record<string, number>) : {};
  } catch {
    return {};
  }
}

/** When this window first saw the job's current step (now, the first time it is asked). */
export function stepSince(job: Step, now: number): number {
  const seen = readSeen();
  const key = stepKey(job);
  const known = seen[key];
  if (typeof known === 'number' && known <= now) return known;
  const kept = Object.entries(seen)
    .filter(([other]) => other !== key)
    .slice(-(KEPT - 1));
  try {
    sessionStorage.setItem(SINCE_KEY, JSON.stringify(Object.fromEntries([...kept, [key, now]])));
  } catch {
    // Without storage the count starts again after a reload; it still counts.
  }
  return now;
}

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

/** The time a running build's step has taken so far, updated every second; null for other steps. */
export function useStepTime(job: (Step & Pick<BuildJobView, 'running' | 'failed' | 'stage_kind'>) | null): string | null {
  const long = isLongStep(job);
  const key = job && long ? stepKey(job) : null;
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    if (key === null) return;
    setNow(Date.now());
    const timer = setInterval(() => setNow(Date.now()), 1000);
    return () => clearInterval(timer);
  }, [key]);
  if (!job || key === null) return null;
  return elapsedText(now - stepSince(job, now));
}
