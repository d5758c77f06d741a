import { FolderOpen, Keyboard, Plus } from 'lucide-react';
import { useState } from 'react';
import { toast } from '@/lib/toast';
import { Button, Toggle } from '@/components/ui';
import { formatBytes, useT } from '@/i18n';
import { pickFile } from '@/lib/bridge';
import { useStore } from '@/lib/store';
import type { LocalModView, LocalModsView } from '@/lib/types/view';
import { SettingsGroup, SettingsRow } from '@/components/settings';

function ModRow({ mod, armed, arm }: { mod: LocalModView; armed: boolean; arm: (entry: string | null) => void }) {
  const t = useT();
  const run = useStore((s) => s.run);
  const size = formatBytes(mod.bytes);
  const hint = mod.on ? size : `${size} · ${t('settings.mods.offHint')}`;
  return (
    <SettingsRow label={<span className="font-mono">{mod.file}</span>} hint={hint}>
      {armed ? (
        <div className="flex items-center gap-2">
          <Button
            size="sm"
            variant="danger-solid"
            onClick={() => {
              arm(null);
              void run({ type: 'mod_remove', entry: mod.entry }, t('settings.mods.removed', { file: mod.file }));
            }}
          >
            {t('settings.mods.removeConfirm', { file: mod.file })}
          </Button>
          <Button size="sm" variant="ghost" onClick={() => arm(null)}>
            {t('settings.mods.keep')}
          </Button>
        </div>
      ) : (
        <div className="flex items-center gap-3">
          <Button size="sm" variant="ghost" aria-label={t('common.forItem', { action: t('settings.mods.remove'), item: mod.file })} onClick={() => arm(mod.entry)}>
            {t('settings.mods.remove')}
          </Button>
          {/* Sent under the name in the folder: a switched-off mod carries its ".off" ending there. */}
          <Toggle
            aria-label={t('settings.mods.load', { file: mod.file })}
            checked={mod.on}
            onCheckedChange={(on) => void run({ type: 'mod_set_on', entry: mod.entry, on })}
          />
        </div>
      )}
    </SettingsRow>
  );
}

function ModsGroup({ mods }: { mods: LocalModsView }) {
  const t = useT();
  const run = useStore((s) => s.run);
  const screenshot = useStore((s) => s.screenshot);
  // One removal is asked about at a time.
  const [armed, setArmed] = useState<string | null>(null);

  const add = async () => {
    const path = await pickFile(t('settings.mods.pickTitle'), [{ name: t('settings.mods.filterName'), extensions: ['dll'] }]);
    if (!path) return;
    const file = await run<string>({ type: 'mod_add', path });
    if (typeof file === 'string') toast.success(t('settings.mods.added', { file }));
  };

  return (
    <SettingsGroup
      title={t('settings.mods.title')}
      description={t('settings.mods.description')}
      action={
        <Button size="sm" onClick={() => void add()}>
          <Plus size={14} aria-hidden />
          {t('settings.mods.add')}
        </Button>
      }
    >
      <SettingsRow
        label={t('settings.mods.folder')}
        hint={screenshot ? undefined : <span className="font-mono break-all" dir="ltr">{mods.folder}</span>}
      >
        <Button size="sm" variant="ghost" onClick={() => void run({ type: 'open', what: 'mods' })}>
          <FolderOpen size={14} aria-hidden />
          {t('common.openFolder')}
        </Button>
      </SettingsRow>
      {mods.items.length === 0 && (
        <SettingsRow label={<span className="font-normal text-fg-3">{t('settings.mods.empty')}</span>} />
      )}
      {mods.items.map((mod) => (
        <ModRow key={mod.entry} mod={mod} armed={armed === mod.entry} arm={setArmed} />
      ))}
    </SettingsGroup>
  );
}

function ControlsGroup({ bindings }: { bindings: boolean }) {
  const t = useT();
  const run = useStore((s) => s.run);
  const hint = bindings ? t('settings.mods.mnkHint') : `${t('settings.mods.mnkHint')} ${t('settings.mods.noBindings')}`;
  return (
    <SettingsGroup title={t('settings.mods.controlsTitle')} description={t('settings.mods.controlsDescription')}>
      <SettingsRow label={t('settings.mods.mnk')} hint={hint}>
        <Button size="sm" variant="ghost" onClick={() => void run({ type: 'open', what: 'bindings' })}>
          <Keyboard size={14} aria-hidden />
          {t('settings.mods.openBindings')}
        </Button>
      </SettingsRow>
    </SettingsGroup>
  );
}

/** The mod DLLs the runtime loads at each start, and its own mouse and keyboard controls. */
export function ModsPane() {
  const t = useT();
  const mods = useStore((s) => s.snap?.settings.mods);
  if (!mods) return null;
  return (
    <>
      <div className="flex flex-col gap-3">
        <ModsGroup mods={mods} />
        <p className="text-secondary text-fg-3">{t('settings.mods.warning')}</p>
      </div>
      <ControlsGroup bindings={mods.bindings} />
    </>
  );
}
