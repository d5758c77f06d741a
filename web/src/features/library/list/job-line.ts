import { t } from '@/i18n';
import { stageLabel } from '@/lib/compat';
import type { BuildJobView, View } from '@/lib/types/view';
import { endedAwaitingSetUp } from './bulk';

/** A job's line as the player reads it: the running step by its name, else the end sentence. */
export function jobLine(job: BuildJobView, snap: View | null): string {
  if (job.running && !job.failed) return stageLabel(job.stage_kind, job.stage);
  if (snap && endedAwaitingSetUp(job, snap)) return t('shell.job.setUpToPlay');
  return job.stage;
}
