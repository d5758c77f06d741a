import { AlertTriangle } from 'lucide-react';
import { useT } from '@/i18n';
import { useStore } from '@/lib/store';
import type { ProjectRow } from '@/lib/types/view';
import { WhatsNewCard } from '../changes/whats-new-card';
import { DetailsGroup } from './details-group';
import { PcPanel } from './pc-panel';
import { About, AdviceList, WorksAndIssues } from './write-up';

/** Whether the "What's new" card applies: an offered update of a build made from source. */
function offersNotes(row: ProjectRow): boolean {
  return row.update != null && !(row.release && row.release.kind !== 'repo');
}

export function OverviewTab({ row }: { row: ProjectRow }) {
  const t = useT();
  const screenshot = useStore((s) => s.screenshot);
  return (
    <div className="grid grid-cols-1 gap-6 lg:grid-cols-[minmax(0,1fr)_minmax(300px,380px)]">
      <div className="flex min-w-0 flex-col gap-6">
        {offersNotes(row) && (
          // The card starts over, closed, whenever the compared versions may have changed.
          <WhatsNewCard key={[row.repo, row.branch, row.built, row.update].join('\u0000')} row={row} />
        )}
        {row.custom && row.kind === 'git' && (
          <div role="note" className="flex items-start gap-2.5 rounded-lg border border-warn/40 bg-warn/10 p-3 text-secondary text-fg-2">
            <AlertTriangle aria-hidden size={16} className="mt-0.5 shrink-0 text-warn" />
            <p>{t('library.overview.linkWarning')}</p>
          </div>
        )}
        <About row={row} />
        {!screenshot && <WorksAndIssues row={row} />}
        {!screenshot && row.advice.length > 0 && <AdviceList row={row} />}
      </div>
      <div className="flex min-w-0 flex-col gap-6">
        <PcPanel row={row} />
        <DetailsGroup row={row} />
      </div>
    </div>
  );
}
