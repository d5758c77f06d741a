import { useT } from '@/i18n';
import { Button } from '@/components/ui';
import { pickFile } from '@/lib/bridge';
import { useStore } from '@/lib/store';
import { SettingsGroup, SettingsRow } from '@/components/settings';
import { usePanePlatform } from '@/features/settings/screen/conditions';
import { MetalFxGroup } from '../mac/metalfx-group';
import { fsrHint, nvidiaHint } from './upscaling-hints';

/** NVIDIA's files and the player's own FSR DLL; on a Mac the MetalFX rows come first instead of NVIDIA's. */
export function UpscalingGroup() {
  const t = useT();
  const mac = usePanePlatform() === 'macos';
  return (
    <SettingsGroup
      title={t(mac ? 'settings.upscalingMac.title' : 'settings.upscaling.title')}
      description={t(mac ? 'settings.upscalingMac.description' : 'settings.upscaling.description')}
    >
      {mac ? <MetalFxGroup /> : <NvidiaRow />}
      <FsrRow />
    </SettingsGroup>
  );
}

function NvidiaRow() {
  const t = useT();
  const run = useStore((s) => s.run);
  const nvidia = useStore((s) => s.snap?.settings.nvidia);
  if (!nvidia) return null;
  return (
    <SettingsRow label={t('settings.nvidia.title')} hint={nvidiaHint(nvidia, t)}>
      <Button size="sm" variant="primary" disabled={nvidia.busy} onClick={() => void run({ type: 'get_nvidia_files' })}>
        {t('settings.nvidia.get')}
      </Button>
    </SettingsRow>
  );
}

function FsrRow() {
  const t = useT();
  const run = useStore((s) => s.run);
  const path = useStore((s) => s.snap?.settings.fsr_dll ?? null);
  const ok = useStore((s) => s.snap?.settings.fsr_ok ?? false);

  const choose = async () => {
    const chosen = await pickFile(t('settings.fsr.pickTitle'), [{ name: t('settings.fsr.filter'), extensions: ['dll'] }]);
    if (chosen !== null) await run({ type: 'set_fsr_dll', path: chosen });
  };

  return (
    <SettingsRow label={t('settings.fsr.title')} hint={<span className="[overflow-wrap:anywhere]">{fsrHint(path, ok, t)}</span>}>
      <div className="flex items-center gap-2">
        <Button size="sm" onClick={() => void choose()}>
          {t('settings.fsr.choose')}
        </Button>
        {path !== null && (
          <Button size="sm" variant="ghost" onClick={() => void run({ type: 'set_fsr_dll', path: null })}>
            {t('settings.fsr.clear')}
          </Button>
        )}
      </div>
    </SettingsRow>
  );
}
