import { useState } from 'react';
import { Button, Spinner } from '@/components/ui';
import { SettingsGroup, SettingsRow } from '@/components/settings';
import { useT } from '@/i18n';
import { useStore } from '@/lib/store';
import { cn } from '@/lib/utils/cn';
import { FolderRow } from './parts';

/** The part of the `runtime_deps` answer that the pane shows. */
export interface RuntimeReport {
  deps: { id: string; name: string; found: boolean; required: boolean; detail: string | null }[];
  notes: string[];
}

function DepStatus({ found, required }: { found: boolean; required: boolean }) {
  const t = useT();
  if (found) return <span className="text-secondary text-fg-3">{t('settings.developer.runtime.found')}</span>;
  if (required) return <span className="text-secondary font-medium text-bad">{t('settings.developer.runtime.missing')}</span>;
  return <span className="text-secondary text-fg-4">{t('settings.developer.runtime.absent')}</span>;
}

/**
 * What builds need on this PC. The report belongs to the pane (it outlives this sub-page),
 * so it comes in and goes out through the props.
 */
export function RuntimePage({ report, onReport }: { report: RuntimeReport | null; onReport: (report: RuntimeReport) => void }) {
  const t = useT();
  const run = useStore((s) => s.run);
  const [busy, setBusy] = useState(false);
  const check = async () => {
    setBusy(true);
    const answer = await run<RuntimeReport>({ type: 'runtime_deps' });
    setBusy(false);
    if (answer && Array.isArray(answer.deps)) onReport(answer);
  };
  return (
    <SettingsGroup title={t('settings.developer.runtime.title')} description={t('settings.developer.runtime.description')}>
      <SettingsRow label={t('settings.developer.runtime.check')} hint={t('settings.developer.runtime.checkHint')}>
        <Button size="sm" busy={busy} onClick={() => void check()}>
          {busy && <Spinner />}
          {t(report ? 'settings.developer.runtime.again' : 'settings.developer.runtime.run')}
        </Button>
      </SettingsRow>
      {report?.deps.map((dep) => (
        <SettingsRow key={dep.id} label={dep.name} hint={dep.detail ?? undefined}>
          <DepStatus found={dep.found} required={dep.required} />
        </SettingsRow>
      ))}
      {report && report.notes.length > 0 && (
        <div data-selectable className={cn('flex flex-col gap-2 py-3 text-secondary text-fg-2 select-text')}>
          {report.notes.map((note, index) => (
            <p key={index}>{note}</p>
          ))}
        </div>
      )}
      <FolderRow label={t('settings.developer.runtime.runs')} hint={t('settings.developer.runtime.runsHint')} what="dev_runs" />
    </SettingsGroup>
  );
}
