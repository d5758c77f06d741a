import { type MessageKey } from '@/i18n';
import type { ProjectRow } from '@/lib/types/view';
import { firstSentence } from '../../hero/first-sentence';

export type AboutText = { text: string } | { key: MessageKey };

/** The write-up under About: the summary after the sentence the hero already shows. */
export function aboutText(row: Pick<ProjectRow, 'summary' | 'kind'>, screenshot: boolean): AboutText {
  if (screenshot) return { key: 'library.overview.descriptionHidden' };
  const summary = row.summary.trim();
  if (summary === '') {
    if (row.kind === 'zip') return { key: 'library.overview.aboutZip' };
    if (row.kind === 'local') return { key: 'library.overview.aboutLocal' };
    return { key: 'library.overview.aboutNone' };
  }
  const first = firstSentence(summary);
  const rest = first ? summary.slice(first.length).trim() : '';
  return { text: rest === '' ? summary : rest };
}
