import { MenuItem, MenuSeparator } from '@/components/ui/menu';
import { useT } from '@/i18n';
import { allRows, useStore } from '@/lib/store';
import type { MessageKey } from '@/i18n';
import { openDialog } from '../hero/operations';
import { BULK_KINDS, bulkKindBlocked, bulkTargets } from './bulk';

/** The row menu while several rows are picked: bulk kinds with their counts, marks for all, clear. */
export function BulkMenuItems() {
  const t = useT();
  const snap = useStore((s) => s.snap);
  const pickedRepos = useStore((s) => s.picked);
  const run = useStore((s) => s.run);
  const clearPicks = useStore((s) => s.clearPicks);
  if (!snap) return null;
  const picked = allRows(snap).filter((row) => pickedRepos.includes(row.repo));
  const allFavourite = picked.every((row) => row.favorite);
  const allWatched = picked.every((row) => row.watched);
  return (
    <>
      {BULK_KINDS.map((kind) => {
        const targets = bulkTargets(kind, picked);
        if (targets.length === 0) return null;
        return (
          <MenuItem
            key={kind}
            disabled={bulkKindBlocked(kind, snap)}
            tone={kind === 'uninstall' ? 'danger' : 'default'}
            onSelect={() => openDialog({ kind: 'bulk', action: kind, repos: targets.map((row) => row.repo) })}
          >
            {t(`shell.bulk.kinds.${kind}.menu` as MessageKey, { count: targets.length })}
          </MenuItem>
        );
      })}
      <MenuSeparator />
      <MenuItem onSelect={() => picked.forEach((row) => void run({ type: 'set_favorite', repo: row.repo, on: !allFavourite }))}>
        {t(allFavourite ? 'shell.bulk.unfavoriteAll' : 'shell.bulk.favoriteAll')}
      </MenuItem>
      <MenuItem onSelect={() => picked.forEach((row) => void run({ type: 'set_watched', repo: row.repo, on: !allWatched }))}>
        {t(allWatched ? 'shell.bulk.unwatchAll' : 'shell.bulk.watchAll')}
      </MenuItem>
      <MenuSeparator />
      <MenuItem onSelect={clearPicks}>{t('shell.bulk.clear')}</MenuItem>
    </>
  );
}
