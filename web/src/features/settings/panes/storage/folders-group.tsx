import { FolderOpen } from 'lucide-react';
import { type ReactNode, useId } from 'react';
import { Button, Toggle } from '@/components/ui';
import { SettingsGroup, SettingsRow } from '@/components/settings';
import { type MessageKey, useT } from '@/i18n';
import { pickFolder } from '@/lib/bridge';
import { useStore } from '@/lib/store';
import type { Action } from '@/lib/types/action';
import type { SettingsView } from '@/lib/types/view';
import { useBusy } from '@/features/settings/screen/conditions';
import { Path } from '../game/path-text';

/** The install, shader-cache and saves folders, save protection and the background pictures. */
export function FoldersGroup({ settings }: { settings: SettingsView }) {
  const t = useT();
  const run = useStore((s) => s.run);
  const send = (action: Action) => void run(action);
  const openFolder = (what: 'cache' | 'saves' | 'backgrounds') => send({ type: 'open', what });

  return (
    <SettingsGroup>
      <FolderRow
        label="settings.storage.installFolder"
        hint={<Path text={settings.workspace} />}
        pickTitle="settings.storage.pickTitle"
        onChosen={(path) => send({ type: 'choose_install_dir', path })}
        fallback={settings.install_dir_custom ? { label: 'settings.storage.useDefault', action: { type: 'use_default_install_dir' } } : null}
      />
      <FolderRow
        label="settings.storage.cacheFolder"
        hint={
          <>
            <Path text={settings.cache_dir} />
            <br />
            {t('settings.storage.cacheHint')}
          </>
        }
        onOpen={() => openFolder('cache')}
        pickTitle="settings.storage.cachePickTitle"
        onChosen={(path) => send({ type: 'choose_cache_dir', path })}
        fallback={settings.cache_dir_custom ? { label: 'settings.storage.useDefault', action: { type: 'use_default_cache_dir' } } : null}
      />
      <FolderRow
        label="settings.storage.savesFolder"
        hint={
          <>
            <Path text={settings.saves_dir} />
            <br />
            {t(settings.saves_shared ? 'settings.storage.savesSharedHint' : 'settings.storage.savesOwnHint')}
          </>
        }
        onOpen={() => openFolder('saves')}
        pickTitle="settings.storage.savesPickTitle"
        onChosen={(path) => send({ type: 'choose_saves_dir', path })}
        fallback={settings.saves_shared ? { label: 'settings.storage.savesOwn', action: { type: 'use_default_saves_dir' } } : null}
      />
      <SettingsRow label={t('settings.storage.saveProtection')} hint={t('settings.storage.saveProtectionHint')}>
        <Toggle
          aria-label={t('settings.storage.saveProtection')}
          checked={settings.save_protection}
          onCheckedChange={(enabled) => send({ type: 'set_save_protection', enabled })}
        />
      </SettingsRow>
      <SettingsRow label={t('settings.storage.backgrounds')} hint={t('settings.storage.backgroundsHint')}>
        <Button size="sm" aria-label={t('common.forItem', { action: t('common.openFolder'), item: t('settings.storage.backgrounds') })} onClick={() => openFolder('backgrounds')}>
          <FolderOpen aria-hidden />
          {t('common.openFolder')}
        </Button>
      </SettingsRow>
    </SettingsGroup>
  );
}

type FolderRowProps = {
  label: MessageKey;
  hint: ReactNode;
  pickTitle: MessageKey;
  onChosen: (path: string) => void;
  /** The open-folder icon button, for folders the player may want to look into. */
  onOpen?: () => void;
  /** The way back to the default folder, offered while another one is chosen. */
  fallback: { label: MessageKey; action: Action } | null;
};

function FolderRow({ label, hint, pickTitle, onChosen, onOpen, fallback }: FolderRowProps) {
  const t = useT();
  const run = useStore((s) => s.run);
  const busy = useBusy();
  const labelId = useId();
  // Each row's buttons say which folder they act on: the rows' Change buttons stand one under another.
  const named = (action: string) => t('common.forItem', { action, item: t(label) });
  const change = async () => {
    const path = await pickFolder(t(pickTitle));
    if (path !== null) onChosen(path);
  };
  return (
    <SettingsRow labelId={labelId} label={t(label)} hint={hint}>
      <div className="flex items-center gap-2">
        {onOpen && (
          <Button
            variant="ghost"
            size="icon-sm"
            aria-label={t('common.forItem', { action: t('common.openFolder'), item: t(label) })}
            title={t('common.openFolder')}
            onClick={onOpen}
          >
            <FolderOpen aria-hidden />
          </Button>
        )}
        {fallback && (
          <Button variant="ghost" size="sm" aria-label={named(t(fallback.label))} disabled={busy} onClick={() => void run(fallback.action)}>
            {t(fallback.label)}
          </Button>
        )}
        <Button size="sm" aria-label={named(t('common.change'))} disabled={busy} onClick={() => void change()}>
          {t('common.change')}
        </Button>
      </div>
    </SettingsRow>
  );
}
