import { FolderOpen } from 'lucide-react';
import { useId } from 'react';
import { Button, SegmentedControl, SelectField } from '@/components/ui';
import { SettingsGroup, SettingsRow } from '@/components/settings';
import { useT } from '@/i18n';
import { pickFile, pickFolder } from '@/lib/bridge';
import { useStore } from '@/lib/store';
import type { RunnerKind } from '@/lib/types/action';
import type { MacRunnerView } from '@/lib/types/view';
import { Path } from '../game/path-text';
import { type RunnerChoice, changedChoice, kindChoice, runnerKind, runnerKinds } from './runner';

const KIND_LABELS = {
  macos: { none: 'settings.macRunner.none', crossover: 'settings.macRunner.crossover', wine: 'settings.macRunner.wine' },
  linux: { none: 'settings.macRunner.none', crossover: 'settings.macRunner.crossover', wine: 'settings.macRunner.wineLinux' },
} as const;

/**
 * How Windows builds start on this system: on macOS through CrossOver or a Wine build, on
 * Linux through Wine. Every control sends the whole stored choice with its one change.
 */
export function RunnerGroup({ platform }: { platform: 'macos' | 'linux' }) {
  const t = useT();
  const runner = useStore((s) => s.snap?.settings.mac_runner);
  const run = useStore((s) => s.run);
  if (!runner) return null;
  const mac = platform === 'macos';
  const kind = runnerKind(runner);
  const send = (choice: RunnerChoice) => void run({ type: 'set_mac_runner', runner: choice });
  const labels = KIND_LABELS[platform];

  const kindHint =
    kind === 'none'
      ? t(mac ? 'settings.macRunner.noneHint' : 'settings.macRunner.noneHintLinux')
      : (runner.problem ?? t('settings.macRunner.ready'));

  return (
    <SettingsGroup
      title={t(mac ? 'settings.macRunner.title' : 'settings.macRunner.titleLinux')}
      description={t(mac ? 'settings.macRunner.description' : 'settings.macRunner.descriptionLinux')}
    >
      <SettingsRow stacked label={t('settings.macRunner.runner')} hint={kindHint}>
        <SegmentedControl<RunnerKind>
          size="sm"
          label={t('settings.macRunner.runner')}
          value={kind}
          options={runnerKinds(platform).map((value) => ({ value, label: t(labels[value]) }))}
          onChange={(next) => send(kindChoice(runner, next))}
        />
      </SettingsRow>
      {mac && kind === 'crossover' && <BottleRow runner={runner} onSend={send} />}
      {kind === 'wine' && <WineRows runner={runner} mac={mac} onSend={send} />}
    </SettingsGroup>
  );
}

type RowsProps = { runner: MacRunnerView; onSend: (choice: RunnerChoice) => void };

function BottleRow({ runner, onSend }: RowsProps) {
  const t = useT();
  const hint = !runner.crossover
    ? t('settings.macRunner.crossoverMissing')
    : runner.bottles.length === 0
      ? t('settings.macRunner.noBottles')
      : t('settings.macRunner.bottleHint');
  const offerSelect = runner.crossover && runner.bottles.length > 0;
  return (
    <SettingsRow label={t('settings.macRunner.bottle')} hint={hint}>
      {offerSelect ? (
        <SelectField
          label={t('settings.macRunner.bottle')}
          placeholder={t('settings.macRunner.pickBottle')}
          value={runner.bottle === '' ? null : runner.bottle}
          options={runner.bottles.map((bottle) => ({ value: bottle, label: bottle }))}
          onChange={(bottle) => onSend(changedChoice(runner, { bottle }))}
        />
      ) : undefined}
    </SettingsRow>
  );
}

function WineRows({ runner, mac, onSend }: RowsProps & { mac: boolean }) {
  const t = useT();
  const wineLabel = useId();
  const prefixLabel = useId();
  const found = runner.wine === '' ? runner.found_wine : null;
  const chooseWine = async () => {
    const wine = await pickFile(t('settings.macRunner.pickWine'), []);
    if (wine !== null) onSend(changedChoice(runner, { wine }));
  };
  const choosePrefix = async () => {
    const prefix = await pickFolder(t('settings.macRunner.pickPrefix'));
    if (prefix !== null) onSend(changedChoice(runner, { prefix }));
  };
  const wineHint =
    runner.wine !== ''
      ? <Path text={runner.wine} />
      : t(mac ? 'settings.macRunner.wineProgramHint' : 'settings.macRunner.wineProgramHintLinux');
  return (
    <>
      <SettingsRow labelId={wineLabel} label={t('settings.macRunner.wineProgram')} hint={wineHint}>
        <div className="flex items-center gap-2">
          {found !== null && (
            <Button variant="ghost" size="sm" onClick={() => onSend(changedChoice(runner, { wine: found }))}>
              {t('settings.macRunner.useFound')}
            </Button>
          )}
          <Button size="sm" aria-describedby={wineLabel} onClick={() => void chooseWine()}>
            {t('common.choose')}
          </Button>
        </div>
      </SettingsRow>
      <SettingsRow
        labelId={prefixLabel}
        label={t('settings.macRunner.prefix')}
        hint={runner.prefix.trim() !== '' ? <Path text={runner.prefix} /> : t('settings.macRunner.prefixHint')}
      >
        <Button size="sm" aria-describedby={prefixLabel} onClick={() => void choosePrefix()}>
          <FolderOpen aria-hidden />
          {t('common.choose')}
        </Button>
      </SettingsRow>
    </>
  );
}
