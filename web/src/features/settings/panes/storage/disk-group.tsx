import { RefreshCw } from 'lucide-react';
import { useState } from 'react';
import { Button, Spinner } from '@/components/ui';
import { SettingsGroup, SettingsRow } from '@/components/settings';
import { formatBytes, useT } from '@/i18n';
import { useStore } from '@/lib/store';
import { useBusy } from '@/features/settings/screen/conditions';
import { type ClearPart, type ShownProject, type StorageReport, clearKey, freeableBytes, pressClear, shownProjects } from './disk-report';
import { useStorageScan } from './use-storage-scan';

const PARTS = [
  ['builds', 'settings.disk.build'],
  ['sources', 'settings.disk.sources'],
  ['previous', 'settings.disk.previous'],
  ['cache', 'settings.disk.cache'],
  ['saves', 'settings.disk.saves'],
] as const;

/** What the launcher keeps on disk, project by project, with two-click clean-ups. */
export function DiskGroup() {
  const t = useT();
  const run = useStore((s) => s.run);
  const busy = useBusy();
  const { report, scanning, scan } = useStorageScan();
  const [armed, setArmed] = useState<string | null>(null);
  const projects = report ? shownProjects(report) : [];

  const press = async (part: ClearPart, project: ShownProject) => {
    const next = pressClear(armed, clearKey(part, project.slug));
    setArmed(next.armed);
    if (!next.clear) return;
    if (part === 'previous') await run({ type: 'clear_previous', repo: project.repo }, t('settings.disk.previousCleared'));
    else await run({ type: 'clear_cache', repo: project.repo }, t('settings.disk.cacheCleared'));
    await scan();
  };

  return (
    <SettingsGroup title={t('settings.disk.title')} description={t('settings.disk.description')}>
      <SettingsRow
        label={report ? t('settings.disk.total', { size: formatBytes(report.total_bytes) }) : t('settings.disk.measuring')}
        hint={report ? <SpaceHint report={report} freeable={freeableBytes(projects)} /> : undefined}
      >
        <Button variant="ghost" size="sm" busy={scanning} onClick={() => void scan()}>
          {scanning ? <Spinner /> : <RefreshCw aria-hidden />}
          {t('common.refresh')}
        </Button>
      </SettingsRow>
      {report && projects.length === 0 && <p className="py-3 text-secondary text-fg-3">{t('settings.disk.empty')}</p>}
      {projects.map((project) => (
        <ProjectBlock
          key={project.slug}
          project={project}
          armed={armed}
          disabled={busy || scanning}
          onClear={(part) => void press(part, project)}
        />
      ))}
      {report && report.other_bytes > 0 && (
        <SettingsRow label={t('settings.disk.elsewhere')}>
          <span className="text-secondary text-fg-2 tabular-nums">{formatBytes(report.other_bytes)}</span>
        </SettingsRow>
      )}
    </SettingsGroup>
  );
}

function SpaceHint({ report, freeable }: { report: StorageReport; freeable: number }) {
  const t = useT();
  const free = report.free_bytes;
  const clearable = freeable > 0 ? t('settings.disk.freeable', { size: formatBytes(freeable) }) : t('settings.disk.nothingToFree');
  return <>{free == null ? clearable : `${t('settings.disk.free', { free: formatBytes(free) })} ${clearable}`}</>;
}

type BlockProps = {
  project: ShownProject;
  armed: string | null;
  disabled: boolean;
  onClear: (part: ClearPart) => void;
};

function ProjectBlock({ project, armed, disabled, onClear }: BlockProps) {
  const t = useT();
  const parts = PARTS.filter(([field]) => project[field] > 0).map(([field, key]) => t(key, { size: formatBytes(project[field]) }));
  const button = (part: ClearPart, size: number) => {
    if (size <= 0) return null;
    const isArmed = armed === clearKey(part, project.slug);
    const text = isArmed
      ? t('common.confirm')
      : t(part === 'previous' ? 'settings.disk.clearPrevious' : 'settings.disk.clearCache', { size: formatBytes(size) });
    return (
      <Button variant={isArmed ? 'danger' : 'ghost'} size="sm" disabled={disabled} onClick={() => onClear(part)}>
        {text}
      </Button>
    );
  };

  return (
    <div className="flex flex-col gap-1.5 py-3" data-storage-project={project.slug}>
      <div className="flex items-baseline justify-between gap-4">
        <span className="truncate font-medium text-fg">{project.label}</span>
        <span className="shrink-0 text-secondary text-fg-2 tabular-nums">{formatBytes(project.total)}</span>
      </div>
      <p className="text-secondary text-fg-3">{parts.join(' · ')}</p>
      {(project.previous > 0 || project.cache > 0) && (
        <div className="-ms-3 flex flex-wrap gap-1">
          {button('previous', project.previous)}
          {button('cache', project.cache)}
        </div>
      )}
    </div>
  );
}
