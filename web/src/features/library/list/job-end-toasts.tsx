import { useEffect, useRef } from 'react';
import { toast } from '@/lib/toast';
import { t, type MessageKey } from '@/i18n';
import { allRows, shownNames, useStore } from '@/lib/store';
import { openDialog, play } from '../hero/operations';
import { jobEnds, type EndKind, type JobEnd, type RunningJobs } from './job-ends';
import { showLog } from './show-log';

/** How long an end's notice stays: long enough to read its sentence and press its button. */
export const END_TOAST_MS = 10_000;

const TITLES: Record<EndKind, MessageKey> = {
  installed: 'shell.job.end.installed',
  updated: 'shell.job.end.updated',
  install_failed: 'shell.job.end.installFailed',
  update_failed: 'shell.job.end.updateFailed',
};

function tell(end: JobEnd, name: string): void {
  const title = t(TITLES[end.kind], { name });
  const repo = end.row.repo;
  const options = { id: `job-end:${repo}`, duration: END_TOAST_MS };
  if (end.kind === 'install_failed' || end.kind === 'update_failed') {
    toast.error(title, { ...options, description: end.stage, action: { label: t('shell.job.log'), onClick: () => showLog(repo) } });
  } else if (end.next === 'play') {
    toast.success(title, {
      ...options,
      description: t('shell.job.end.readyToPlay'),
      action: { label: t('library.action.play'), onClick: () => void play(repo) },
    });
  } else if (end.next === 'set_up') {
    toast.success(title, {
      ...options,
      description: t('shell.job.end.setUpFirst'),
      action: { label: t('library.action.setUp'), onClick: () => openDialog({ kind: 'setup', repo }) },
    });
  } else toast.success(title, options);
}

/** One notice for each install or update that ends while the window is open. */
export function JobEndToasts() {
  const snap = useStore((s) => s.snap);
  const screenshot = useStore((s) => s.screenshot);
  const running = useRef<RunningJobs>(new Map());
  useEffect(() => {
    if (!snap) return;
    const seen = jobEnds(running.current, snap);
    running.current = seen.running;
    const rows = allRows(snap);
    for (const end of seen.ends) tell(end, shownNames(end.row, screenshot, rows).name);
  }, [snap, screenshot]);
  return null;
}
