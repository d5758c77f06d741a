import { t } from '@/i18n';
import { joinFacts, roundFps, stageLabel } from '@/lib/compat';
import type { BuildJobView, ProjectRow } from '@/lib/types/view';
import { isTakenDown } from './rows';

export type SubtitleTone = 'accent' | 'bad' | 'warn' | 'plain';

export interface Subtitle {
  text: string;
  tone: SubtitleTone;
  spinner: boolean;
}

/** The line under a row's name: its job first, then what kind of project it is, then its figures. */
export function rowSubtitle(row: ProjectRow, job: BuildJobView | null): Subtitle {
  if (job?.running) return { text: stageLabel(job.stage_kind, job.stage), tone: 'accent', spinner: true };
  if (job && (job.stage_kind === 'update_failed' || job.stage_kind === 'failed'))
    return { text: stageLabel(job.stage_kind, job.stage), tone: 'bad', spinner: false };
  const plain = (text: string): Subtitle => ({ text, tone: 'plain', spinner: false });
  if (isTakenDown(row))
    return { text: t(row.installed ? 'shell.row.keptCopy' : 'shell.row.takenDown'), tone: 'warn', spinner: false };
  if (row.kind === 'zip') return plain(t('shell.row.imported'));
  if (row.custom) return plain(t(row.installed ? 'shell.row.installedByLink' : 'shell.row.byLink'));
  const fps = roundFps(row);
  const facts = [...(fps !== null ? [t('shell.fps', { value: String(fps) })] : []), ...row.gpu];
  const text = facts.length > 0 ? joinFacts(facts) : t('shell.row.notMeasured');
  return plain(row.listing.mirror ? joinFacts([text, t('shell.row.mirror')]) : text);
}

/** A frame rate to one decimal with a point in every language. */
export const personalFpsText = (fps: number): string => t('shell.fps', { value: fps.toFixed(1) });
