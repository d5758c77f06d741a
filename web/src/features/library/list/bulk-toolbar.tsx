import { Download, RefreshCw, Trash2, Wrench, X } from 'lucide-react';
import { Button } from '@/components/ui/button';
import { Tooltip } from '@/components/ui/tooltip';
import { useT, type MessageKey } from '@/i18n';
import { allRows, useStore } from '@/lib/store';
import type { BulkKind } from '@/lib/types/action';
import { openDialog } from '../hero/operations';
import { BULK_KINDS, bulkKindBlocked, bulkTargets } from './bulk';

const ICONS: Record<BulkKind, typeof Download> = { install: Download, update: RefreshCw, warm: Wrench, uninstall: Trash2 };

/** The toolbar over a pick: how many, one button per bulk kind, clear. */
export function BulkToolbar() {
  const t = useT();
  const snap = useStore((s) => s.snap);
  const pickedRepos = useStore((s) => s.picked);
  const clearPicks = useStore((s) => s.clearPicks);
  if (!snap || pickedRepos.length === 0) return null;
  const picked = allRows(snap).filter((row) => pickedRepos.includes(row.repo));
  return (
    // A narrow list puts the buttons on a line of their own under the count, rather than breaking the count or
    // pushing the last button out of sight.
    <div role="toolbar" aria-label={t('shell.bulk.toolbar')} className="no-drag mx-3 mb-2 flex flex-wrap items-center gap-1 rounded-md border border-line bg-raised p-1.5 text-secondary">
      <span className="flex-1 whitespace-nowrap ps-1.5 text-fg-2">{t('shell.bulk.picked', { count: picked.length })}</span>
      <div className="ms-auto flex items-center gap-1">
        {BULK_KINDS.map((kind) => {
          const targets = bulkTargets(kind, picked);
          const label = t(`shell.bulk.kinds.${kind}.label` as MessageKey);
          const Icon = ICONS[kind];
          return (
            <Tooltip key={kind} label={label}>
              <Button
                size="icon-sm"
                variant="ghost"
                aria-label={label}
                disabled={targets.length === 0 || bulkKindBlocked(kind, snap)}
                onClick={() => openDialog({ kind: 'bulk', action: kind, repos: targets.map((row) => row.repo) })}
              >
                <Icon size={15} aria-hidden />
              </Button>
            </Tooltip>
          );
        })}
        <Tooltip label={t('shell.bulk.clear')}>
          <Button size="icon-sm" variant="ghost" aria-label={t('shell.bulk.clear')} onClick={clearPicks}>
            <X size={15} aria-hidden />
          </Button>
        </Tooltip>
      </div>
    </div>
  );
}
