import { SettingsGroup } from '@/components/settings';
import { useT } from '@/i18n';
import { useStore } from '@/lib/store';
import type { DeveloperView } from '@/lib/types/view';
import { FolderRow, SwitchRow } from './parts';

/** The logs and builds switches, each sent on its own. */
export function LogsPage({ dev }: { dev: DeveloperView }) {
  const t = useT();
  const run = useStore((s) => s.run);
  return (
    <SettingsGroup title={t('settings.developer.logs.title')}>
      <SwitchRow
        label={t('settings.developer.logs.history')}
        hint={t('settings.developer.logs.historyHint')}
        checked={dev.keep_log_history}
        onChange={(on) => void run({ type: 'set_developer', keep_log_history: on })}
      />
      <SwitchRow
        label={t('settings.developer.logs.verbose')}
        hint={t('settings.developer.logs.verboseHint')}
        checked={dev.verbose_builds}
        onChange={(on) => void run({ type: 'set_developer', verbose_builds: on })}
      />
      <SwitchRow
        label={t('settings.developer.logs.diagnostics')}
        hint={t('settings.developer.logs.diagnosticsHint')}
        checked={dev.diagnostics_builds}
        onChange={(on) => void run({ type: 'set_developer', diagnostics_builds: on })}
      />
      <FolderRow label={t('settings.developer.logs.folder')} what="logs" />
    </SettingsGroup>
  );
}
