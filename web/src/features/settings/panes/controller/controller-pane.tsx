import { useT } from '@/i18n';
import { Button, Toggle } from '@/components/ui';
import { useStore } from '@/lib/store';
import type { ControlView } from '@/lib/types/view';
import { SettingsGroup, SettingsRow } from '@/components/settings';
import { ControlRow } from './control-row';
import { useKeyCapture } from './use-key-capture';

/** The PlayStation pad bridge (where the back end offers it) and the keyboard's controller keys. */
export function ControllerPane() {
  const psPads = useStore((s) => s.snap?.settings.ps_pads);
  if (!psPads) return null;
  return (
    <>
      {psPads.available && <PsPadsGroup on={psPads.on} />}
      <ControllerKeysGroup />
    </>
  );
}

function PsPadsGroup({ on }: { on: boolean }) {
  const t = useT();
  const run = useStore((s) => s.run);
  return (
    <SettingsGroup title={t('settings.psPads.title')} description={t('settings.psPads.description')}>
      <SettingsRow label={t('settings.psPads.on')} hint={t('settings.psPads.onHint')}>
        <Toggle aria-label={t('settings.psPads.on')} checked={on} onCheckedChange={(next) => void run({ type: 'set_ps_pads', on: next })} />
      </SettingsRow>
    </SettingsGroup>
  );
}

function ControllerKeysGroup() {
  const t = useT();
  const run = useStore((s) => s.run);
  const keys = useStore((s) => s.snap?.settings.controller_keys);
  // The game's program as this system names it: the build is a native program on Linux.
  const program = useStore((s) => s.snap?.brand.platform) === 'linux' ? 'quastel' : 'quastel.exe';
  const setKey = (control: string, key: number | null) => run({ type: 'set_controller_key', control, key });
  const capture = useKeyCapture((control, key) => void setKey(control, key));
  if (!keys) return null;
  // Without a display to reach the game through, keys set here would do nothing.
  if (!keys.available) {
    return (
      <SettingsGroup title={t('settings.controllerKeys.title')} description={t('settings.controllerKeys.description')}>
        <p className="text-body text-fg-2">{t('settings.controllerKeys.unavailable')}</p>
      </SettingsGroup>
    );
  }

  const changed = keys.controls.filter((control) => control.key !== control.default_key);
  // One after the other: a refused reset shows its toast and the rest still go.
  const resetAll = async (controls: readonly ControlView[]) => {
    for (const control of controls) await setKey(control.id, null);
  };

  return (
    <SettingsGroup
      title={t('settings.controllerKeys.title')}
      description={t('settings.controllerKeys.description')}
      action={
        changed.length > 0 ? (
          <Button size="sm" variant="ghost" onClick={() => void resetAll(changed)}>
            {t('settings.controllerKeys.resetAll')}
          </Button>
        ) : undefined
      }
    >
      <SettingsRow
        label={t('settings.controllerKeys.on')}
        hint={`${t('settings.controllerKeys.onHint', { program })} ${t('settings.controllerKeys.ownKeyboard')}`}
      >
        <Toggle
          aria-label={t('settings.controllerKeys.on')}
          checked={keys.on}
          onCheckedChange={(on) => void run({ type: 'set_controller_keys', on })}
        />
      </SettingsRow>
      {keys.controls.map((control) => (
        <ControlRow
          key={control.id}
          control={control}
          listening={capture.listening === control.id}
          onListen={() => capture.toggle(control.id)}
          onReset={() => void setKey(control.id, null)}
        />
      ))}
    </SettingsGroup>
  );
}
