import { FolderOpen } from 'lucide-react';
import { useId } from 'react';
import { Button, Toggle } from '@/components/ui';
import { SettingsRow } from '@/components/settings';
import { useT } from '@/i18n';
import { pickFolder } from '@/lib/bridge';
import { useStore } from '@/lib/store';
import type { MacRunnerView } from '@/lib/types/view';
import { usePanePlatform } from '@/features/settings/screen/conditions';
import { type RunnerChoice, changedChoice, runnerUsable } from './runner';

/** DLSS through MetalFX: the first rows of the upscaling group, in place of NVIDIA's own files; macOS only. */
export function MetalFxGroup() {
  const platform = usePanePlatform();
  const runner = useStore((s) => s.snap?.settings.mac_runner);
  if (platform !== 'macos' || !runner) return null;
  return <MetalFxRows runner={runner} />;
}

function MetalFxRows({ runner }: { runner: MacRunnerView }) {
  const t = useT();
  const run = useStore((s) => s.run);
  const streamlineLabel = useId();
  const usable = runnerUsable(runner);
  const send = (choice: RunnerChoice) => void run({ type: 'set_mac_runner', runner: choice });
  const chooseStreamline = async () => {
    const folder = await pickFolder(t('settings.metalfx.pickStreamline'));
    if (folder !== null) send(changedChoice(runner, { streamline_dir: folder }));
  };
  const folder = runner.streamline_dir;
  const streamlineHint =
    folder === ''
      ? t('settings.metalfx.streamlineHint')
      : runner.streamline_ok
        ? t('settings.metalfx.streamlineOk', { path: folder })
        : t('settings.metalfx.streamlineMissing', { path: folder });

  return (
    <>
      <SettingsRow
        label={t('settings.metalfx.title')}
        hint={usable ? t('settings.metalfx.hint') : t('settings.metalfx.needsRunner')}
      >
        <Toggle
          aria-label={t('settings.metalfx.title')}
          checked={runner.metalfx}
          disabled={!usable}
          onCheckedChange={(metalfx) => send(changedChoice(runner, { metalfx }))}
        />
      </SettingsRow>
      {runner.metalfx && (
        <SettingsRow labelId={streamlineLabel} label={t('settings.metalfx.streamline')} hint={streamlineHint}>
          <Button size="sm" aria-describedby={streamlineLabel} onClick={() => void chooseStreamline()}>
            <FolderOpen aria-hidden />
            {t('common.choose')}
          </Button>
        </SettingsRow>
      )}
    </>
  );
}
