import { t } from '@/i18n';
import { joinFacts, roundFps, shortCommit } from '@/lib/compat';
import type { ProjectRow } from '@/lib/types/view';
import { backEndDuration } from '../insights/units';
import { personalFpsText } from '../list/row-subtitle';

export interface Stat {
  id: string;
  label: string;
  value: string;
  tip?: string;
}

/** The hero's statistics, each only when known, in their fixed order. */
export function heroStats(row: ProjectRow): Stat[] {
  const stats: Stat[] = [];
  if (row.playtime) stats.push({ id: 'playtime', label: t('library.hero.playtime'), value: backEndDuration(row.playtime) });
  if (row.personal_fps !== null)
    stats.push({ id: 'personal', label: t('library.hero.personalFps'), value: personalFpsText(row.personal_fps) });
  const average = roundFps(row);
  if (average !== null) stats.push({ id: 'average', label: t('library.hero.average'), value: t('shell.fps', { value: String(average) }) });
  if (row.render !== null && (row.render > 0 || average !== null))
    stats.push({ id: 'accuracy', label: t('library.hero.accuracy'), value: `${Math.round(row.render * 100)}%`, tip: t('library.hero.accuracyTip') });
  if (row.gpu.length > 0) stats.push({ id: 'made-for', label: t('library.hero.madeFor'), value: joinFacts(row.gpu) });
  return stats;
}

/** The build named on the folder line: a release by its tag, else the built commit. */
export function buildName(row: ProjectRow): string | null {
  if (row.release && row.release.kind !== 'repo') return t('library.identity.release', { tag: row.release.tag });
  const commit = shortCommit(row.built);
  return commit ? t('library.identity.build', { commit }) : null;
}
