import { useT } from '@/i18n';
import { Button, Toggle } from '@/components/ui';
import { useStore } from '@/lib/store';
import type { ProjectRow } from '@/lib/types/view';
import { SettingsGroup, SettingsRow } from '@/components/settings';
import { DelayedTextArea, DelayedTextField } from '@/components/delayed-fields';
import { useRun } from '../use-tab-state';

function UseDefault({ onPress }: { onPress: () => void }) {
  const t = useT();
  return (
    <Button variant="ghost" size="sm" onClick={onPress}>
      {t('library.launch.useDefault')}
    </Button>
  );
}

export function BranchGroup({ row }: { row: ProjectRow }) {
  const t = useT();
  const run = useRun();
  const send = (value: string | null) => void run({ type: 'set_project_branch', repo: row.repo, value });
  return (
    <SettingsGroup
      title={t('library.launch.branch')}
      description={t('library.launch.branchHint')}
      action={row.branch_chosen ? <UseDefault onPress={() => send(null)} /> : undefined}
    >
      <SettingsRow stacked label={t(row.branch_chosen ? 'library.launch.branchChosen' : 'library.launch.branchFeed')}>
        <DelayedTextField
          code
          label={t('library.launch.branchLabel')}
          value={row.branch_chosen ? (row.branch ?? '') : ''}
          placeholder={row.branch ?? 'main'}
          onSend={(text) => send(text.trim() === '' ? null : text.trim())}
        />
      </SettingsRow>
    </SettingsGroup>
  );
}

export function ArgumentsGroup({ row }: { row: ProjectRow }) {
  const t = useT();
  const run = useRun();
  const defaults = useStore((s) => s.snap?.settings.launch_args ?? '');
  const own = row.launch.args;
  const usingDefault = own === null && !row.standalone;
  const send = (value: string | null) => void run({ type: 'set_project_args', repo: row.repo, value });
  return (
    <SettingsGroup
      title={t('library.launch.args')}
      description={t(row.standalone ? 'library.launch.argsStandalone' : 'library.launch.argsHint')}
      action={own !== null && !row.standalone ? <UseDefault onPress={() => send(null)} /> : undefined}
    >
      <SettingsRow stacked label={t(usingDefault ? 'library.launch.usingDefaultArgs' : 'library.launch.projectArgs')}>
        <DelayedTextField
          code
          label={t('library.launch.argsLabel')}
          value={own ?? (row.standalone ? '' : defaults)}
          placeholder={row.standalone ? t('library.launch.programArgs') : '--strict -- -windowed'}
          onSend={(text) => send(text)}
        />
      </SettingsRow>
    </SettingsGroup>
  );
}

type ScriptOption = 'ray_tracing' | 'probe_rays' | 'hooks';

export function SwitchesGroup({ row }: { row: ProjectRow }) {
  const t = useT();
  const run = useRun();
  const defaults = useStore((s) => s.snap?.settings.extra_env ?? '');
  const { switches: own, script_options: offered, script_state: state } = row.launch;
  const setOption = (option: ScriptOption, enabled: boolean) =>
    void run({ type: 'set_script_option', repo: row.repo, option, enabled });
  const sendSwitches = (value: string | null) => void run({ type: 'set_project_switches', repo: row.repo, value });

  return (
    <SettingsGroup
      title={t('library.launch.switches')}
      description={t('library.launch.switchesHint')}
      action={own !== null ? <UseDefault onPress={() => sendSwitches(null)} /> : undefined}
    >
      {offered?.ray_tracing && (
        <SettingsRow label={t('library.launch.rayTracing')}>
          <Toggle
            aria-label={t('library.launch.rayTracing')}
            checked={state.ray_tracing}
            onCheckedChange={(on) => setOption('ray_tracing', on)}
          />
        </SettingsRow>
      )}
      {offered?.probe_rays && (
        <SettingsRow label={t('library.launch.probeRays')} hint={t('library.launch.probeRaysHint')}>
          <Toggle
            aria-label={t('library.launch.probeRays')}
            // Probe rays only exist without ray tracing: with it on they read off and stay put.
            checked={state.ray_tracing ? false : state.probe_rays}
            disabled={state.ray_tracing}
            onCheckedChange={(on) => setOption('probe_rays', on)}
          />
        </SettingsRow>
      )}
      {offered?.hooks && (
        <SettingsRow label={t('library.launch.hooks')}>
          <Toggle aria-label={t('library.launch.hooks')} checked={state.hooks} onCheckedChange={(on) => setOption('hooks', on)} />
        </SettingsRow>
      )}
      <SettingsRow stacked label={t(own === null ? 'library.launch.usingDefaultSwitches' : 'library.launch.projectSwitches')}>
        <DelayedTextArea
          code
          rows={4}
          label={t('library.launch.switchesLabel')}
          value={own ?? defaults}
          placeholder="QUASTEL_NAME=value"
          onSend={(text) => sendSwitches(text)}
        />
      </SettingsRow>
    </SettingsGroup>
  );
}
