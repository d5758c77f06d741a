import { Button } from '@/components/ui';
import { SettingsGroup, SettingsRow } from '@/components/settings';
import { formatList, useT } from '@/i18n';
import { useStore } from '@/lib/store';
import { type PanePlatform, useBusy } from '@/features/settings/screen/conditions';

const INSTALL_HINTS = {
  macos: 'settings.tools.hintMac',
  linux: 'settings.tools.hintLinux',
  windows: 'settings.tools.hint',
  other: 'settings.tools.hint',
} as const;

/** Git, Rust and the C++ build tools: ready, still being checked, or missing with one button to install them. */
export function ToolsGroup({ platform }: { platform: PanePlatform }) {
  const t = useT();
  const tools = useStore((s) => s.snap?.tools ?? null);
  const run = useStore((s) => s.run);
  const busy = useBusy();
  const label =
    tools === null
      ? t('common.checking')
      : tools.ready
        ? t('settings.tools.ready')
        : t('settings.tools.missing', { tools: formatList(tools.missing) });
  const hint = tools !== null && !tools.ready ? t(INSTALL_HINTS[platform]) : undefined;

  return (
    <SettingsGroup title={t('settings.tools.title')} description={t('settings.tools.description')}>
      <SettingsRow label={label} hint={hint}>
        {tools === null ? undefined : tools.ready ? (
          <span aria-hidden className="block size-2 rounded-full bg-ok" />
        ) : (
          <Button variant="primary" size="sm" disabled={busy} onClick={() => void run({ type: 'install_tools' })}>
            {t('settings.tools.install')}
          </Button>
        )}
      </SettingsRow>
    </SettingsGroup>
  );
}
