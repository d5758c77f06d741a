import { useState } from 'react';
import { useT } from '@/i18n';
import { Button, DialogFrame } from '@/components/ui';
import type { ProjectRow } from '@/lib/types/view';
import { openLink } from '../open-link';
import { useAnyBuildRunning, useRun } from '../use-tab-state';
import { codeHostLinks } from './code-host-links';

function Entry({ label, value }: { label: string; value: string }) {
  return (
    <div className="flex items-baseline justify-between gap-4 px-4 py-3 text-secondary">
      <dt className="text-fg-3">{label}</dt>
      <dd dir="ltr" className="font-mono break-all text-fg">
        {value}
      </dd>
    </div>
  );
}

function RestoreDialog({ busy, onConfirm, onClose }: { busy: boolean; onConfirm: () => void; onClose: () => void }) {
  const t = useT();
  return (
    <DialogFrame
      open
      onOpenChange={(open) => !open && onClose()}
      title={t('library.changes.confirm')}
      description={t('library.changes.restoreHint')}
      footer={
        <>
          <Button variant="ghost" onClick={onClose}>
            {t('common.cancel')}
          </Button>
          <Button variant="primary" disabled={busy} onClick={onConfirm}>
            {t('common.confirm')}
          </Button>
        </>
      }
    />
  );
}

export function ChangesTab({ row }: { row: ProjectRow }) {
  const t = useT();
  const run = useRun();
  const busy = useAnyBuildRunning();
  const [confirming, setConfirming] = useState(false);
  const links = codeHostLinks(row);
  const git = row.kind === 'git';
  const previous =
    row.previous_build === null ? '—' : row.previous_build === '' ? t('library.details.versionUnknown') : row.previous_build;

  return (
    <div className="flex max-w-3xl flex-col gap-4">
      <h3 className="font-semibold text-body text-fg">{t('library.tabs.changes')}</h3>
      <dl className="flex flex-col divide-y divide-line rounded-lg border border-line bg-fill-1">
        <Entry label={t('library.changes.installed')} value={row.built ?? t('library.details.versionUnknown')} />
        <Entry label={t('library.changes.available')} value={row.update ?? t('library.changes.noUpdate')} />
        <Entry label={t('library.changes.previous')} value={previous} />
      </dl>
      <div className="flex flex-wrap gap-2">
        {git && row.listing.nuked === null && (
          <Button variant="secondary" size="sm" busy={row.checking} disabled={busy} onClick={() => void run({ type: 'check_repo', repo: row.repo })}>
            {t('library.menu.checkUpdates')}
          </Button>
        )}
        {links?.compare && (
          <Button variant="secondary" size="sm" onClick={() => links.compare && openLink(links.compare)}>
            {t('library.changes.compare')}
          </Button>
        )}
        {links && (
          <Button variant="secondary" size="sm" onClick={() => openLink(links.releases)}>
            {t('library.changes.releases')}
          </Button>
        )}
        {git && row.previous_build !== null && (
          <Button variant="secondary" size="sm" disabled={busy} onClick={() => setConfirming(true)}>
            {t('library.note.restore')}
          </Button>
        )}
      </div>
      <p className="text-caption text-fg-3">{t('library.changes.hint')}</p>
      {confirming && (
        <RestoreDialog
          busy={busy}
          onClose={() => setConfirming(false)}
          onConfirm={() => {
            setConfirming(false);
            void run({ type: 'rollback', repo: row.repo });
          }}
        />
      )}
    </div>
  );
}
