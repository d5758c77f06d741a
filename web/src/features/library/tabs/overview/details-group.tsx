import { ExternalLink } from 'lucide-react';
import { useT, type MessageKey } from '@/i18n';
import { Button, Tooltip } from '@/components/ui';
import { shortCommit } from '@/lib/compat';
import { useScreenshotNames, useStore } from '@/lib/store';
import type { ProjectRow, ReleaseRecord } from '@/lib/types/view';
import { SettingsGroup, SettingsRow } from '@/components/settings';
import { openLink } from '../open-link';

type Translate = ReturnType<typeof useT>;

function installedFrom(release: ReleaseRecord, t: Translate): string {
  if (release.source) return t('library.details.download', { host: release.source.host, file: release.asset });
  if (release.kind === 'repo') return t('library.details.repoFiles', { file: release.asset });
  return t('library.details.release', { file: release.asset });
}

function installedText(row: ProjectRow, screenshot: boolean, t: Translate): string {
  if (!row.installed) return t('library.details.notYet');
  if (!screenshot && row.release && row.release.kind !== 'repo') return t('library.details.version', { version: row.release.tag });
  if (!screenshot && row.kind === 'git') {
    const commit = shortCommit(row.built);
    return commit ? t('library.details.version', { version: commit }) : t('library.details.versionUnknown');
  }
  return t('library.details.installedYes');
}

function sourceKey(row: ProjectRow): MessageKey {
  if (row.kind === 'zip') return 'library.details.sourceZip';
  // The hero's "Added by link" wording, shared with the list's rows.
  if (row.custom) return 'shell.row.byLink';
  return 'library.details.sourceLibrary';
}

function Value({ children, ltr = false }: { children: string; ltr?: boolean }) {
  return (
    <span dir={ltr ? 'ltr' : undefined} className="block max-w-64 text-end text-secondary break-all text-fg-2">
      {children}
    </span>
  );
}

export function DetailsGroup({ row }: { row: ProjectRow }) {
  const t = useT();
  const screenshot = useStore((s) => s.screenshot);
  const names = useScreenshotNames();

  return (
    <SettingsGroup title={t('library.details.title')}>
      <SettingsRow label={t('library.details.source')}>
        <Value>{t(sourceKey(row))}</Value>
      </SettingsRow>
      {row.release && (
        <SettingsRow label={t('library.details.installedFrom')}>
          <Value>{installedFrom(row.release, t)}</Value>
        </SettingsRow>
      )}
      {row.kind === 'git' && (
        <SettingsRow label={t('library.details.repository')}>
          <span className="flex items-center gap-1">
            <Value ltr>{names(row).repo}</Value>
            {row.web_url && !screenshot && (
              <Tooltip label={t('library.hero.openRepo')}>
                <Button
                  variant="ghost"
                  size="icon-sm"
                  aria-label={t('library.hero.openRepo')}
                  onClick={() => row.web_url && openLink(row.web_url)}
                >
                  <ExternalLink aria-hidden size={14} />
                </Button>
              </Tooltip>
            )}
          </span>
        </SettingsRow>
      )}
      <SettingsRow label={t('library.details.installed')}>
        <Value>{installedText(row, screenshot, t)}</Value>
      </SettingsRow>
      {row.activity && (
        <SettingsRow label={t('library.details.updated')}>
          <Value>{row.activity.updated_when}</Value>
        </SettingsRow>
      )}
      {row.activity?.last_run && (
        <SettingsRow label={t('library.details.lastPlayed')}>
          <Value>{row.activity.last_run}</Value>
        </SettingsRow>
      )}
    </SettingsGroup>
  );
}
