import { X } from 'lucide-react';
import { useMemo, useState } from 'react';
import { Button, DialogFrame } from '@/components/ui';
import { useT } from '@/i18n';
import { allRows, useScreenshotNames, useStore } from '@/lib/store';
import type { BulkKind } from '@/lib/types/action';
import type { ProjectRow, View } from '@/lib/types/view';
import { CheckBox } from '@/components/ui/check-box';
import { sourceLabel } from '../parts/source-label';
import { TrustPoints } from '../parts/trust-points';

/** The rows of the list copy, in the snapshot's order (custom rows first), not in the order picked. */
export function bulkRows(snap: View | null, repos: readonly string[]): ProjectRow[] {
  const wanted = new Set(repos);
  return allRows(snap).filter((row) => wanted.has(row.repo));
}

/** The projects a bulk install must trust first: never-trusted, non-custom ones. */
export function rowsNeedingTrust(kind: BulkKind, rows: readonly ProjectRow[], trusted: readonly string[]): ProjectRow[] {
  if (kind !== 'install') return [];
  return rows.filter((row) => !row.custom && !trusted.includes(row.repo));
}

/** Confirms a bulk run over several projects, with the trust step for projects never installed. */
export function BulkDialog({ action, repos }: { action: BulkKind; repos: readonly string[] }) {
  const t = useT();
  const snap = useStore((s) => s.snap);
  const screenshot = useStore((s) => s.screenshot);
  const run = useStore((s) => s.run);
  const open = useStore((s) => s.open);
  const clearPicks = useStore((s) => s.clearPicks);
  const names = useScreenshotNames();
  // The host mounts this dialog afresh for each request, so the copy starts from its list.
  const [kept, setKept] = useState<readonly string[]>(repos);
  const [ticked, setTicked] = useState(false);
  const [busy, setBusy] = useState(false);
  const shown = useMemo(() => bulkRows(snap, kept), [snap, kept]);
  const needTrust = rowsNeedingTrust(action, shown, snap?.settings.trusted ?? []);
  const trustRepos = new Set(needTrust.map((row) => row.repo));

  const confirm = async () => {
    setBusy(true);
    for (const row of needTrust) {
      if ((await run({ type: 'trust_project', repo: row.repo })) === undefined) {
        setBusy(false);
        return;
      }
    }
    open(null);
    clearPicks();
    void run({ type: 'start_bulk', kind: action, repos: shown.map((row) => row.repo) });
  };

  return (
    <DialogFrame
      open
      onOpenChange={(next) => !next && open(null)}
      title={t(`dialogs.bulk.title.${action}`)}
      description={t(`dialogs.bulk.description.${action}`)}
      footer={
        <>
          <Button variant="ghost" onClick={() => open(null)}>
            {t('dialogs.bulk.back')}
          </Button>
          <Button
            variant={action === 'uninstall' ? 'danger-solid' : 'primary'}
            disabled={shown.length === 0 || busy || (needTrust.length > 0 && !ticked)}
            onClick={() => void confirm()}
          >
            {t('common.confirm')}
          </Button>
        </>
      }
    >
      <div className="space-y-4">
        <ul className="max-h-64 divide-y divide-line overflow-y-auto rounded-lg border border-line bg-fill-1">
          {shown.map((row) => {
            const { name, place } = names(row);
            return (
              <li key={row.repo} className="flex items-center gap-3 px-3 py-2">
                <div className="min-w-0 flex-1">
                  <p className="truncate text-body text-fg">{name}</p>
                  {/* Two projects of one name read apart by where each comes from. */}
                  {place !== null && !trustRepos.has(row.repo) && (
                    <p dir="ltr" className="truncate text-caption text-fg-3">
                      {place}
                    </p>
                  )}
                  {trustRepos.has(row.repo) && !screenshot && (
                    <p dir="ltr" className="truncate text-caption text-fg-3">
                      {sourceLabel(row)}
                    </p>
                  )}
                </div>
                <Button
                  size="icon-sm"
                  variant="ghost"
                  aria-label={t('dialogs.bulk.remove', { name: place !== null ? `${name} · ${place}` : name })}
                  onClick={() => setKept((list) => list.filter((repo) => repo !== row.repo))}
                >
                  <X aria-hidden />
                </Button>
              </li>
            );
          })}
        </ul>
        {needTrust.length > 0 && (
          <>
            <p className="text-body text-fg-2">{t('dialogs.bulk.trust.body')}</p>
            <TrustPoints />
            <CheckBox checked={ticked} onChange={setTicked}>
              {t('dialogs.bulk.trust.accept')}
            </CheckBox>
          </>
        )}
      </div>
    </DialogFrame>
  );
}
