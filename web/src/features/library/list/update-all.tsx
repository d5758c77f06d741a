import { RefreshCw } from 'lucide-react';
import { useMemo } from 'react';
import { Button } from '@/components/ui/button';
import { useT } from '@/i18n';
import { useStore } from '@/lib/store';
import { openDialog } from '../hero/operations';
import { updateAllTargets } from './bulk';

/** "Update all", shown for two or more projects with an update. */
export function UpdateAllButton() {
  const t = useT();
  const snap = useStore((s) => s.snap);
  const targets = useMemo(() => (snap ? updateAllTargets(snap) : []), [snap]);
  if (targets.length === 0) return null;
  return (
    <div className="shrink-0 px-3 pb-2">
      <Button
        size="sm"
        variant="secondary"
        className="w-full"
        onClick={() => openDialog({ kind: 'bulk', action: 'update', repos: targets.map((row) => row.repo) })}
      >
        <RefreshCw size={14} aria-hidden />
        {t('shell.list.updateAll', { count: targets.length })}
      </Button>
    </div>
  );
}
