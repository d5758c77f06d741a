import { formatList, useT } from '@/i18n';
import { allRows, useStore } from '@/lib/store';
import type { DeveloperView, ProjectRow } from '@/lib/types/view';
import { SettingsGroup } from '@/components/settings';
import { formatWhen, verdictWord } from './format';
import { NavRow, SwitchRow } from './parts';
import type { SubPage } from './sub-page';
import { presentTools } from './tool-lists';
import { useGuard } from './use-guard';

function logsHint(dev: DeveloperView, t: ReturnType<typeof useT>): string {
  const on = [
    dev.keep_log_history && t('settings.developer.logs.history'),
    dev.verbose_builds && t('settings.developer.logs.verbose'),
    dev.diagnostics_builds && t('settings.developer.logs.diagnostics'),
  ].filter((label): label is string => typeof label === 'string');
  return on.length > 0 ? formatList(on) : t('settings.developer.nav.allOff');
}

function runnerHint(dev: DeveloperView, access: boolean, rows: readonly ProjectRow[], t: ReturnType<typeof useT>): string {
  const runner = dev.agent_runner;
  if (!runner?.on || !access) return t('settings.developer.nav.runnerOff');
  if (runner.run?.running) {
    const repo = runner.run.repo;
    return t('settings.developer.nav.runnerRunning', { project: rows.find((row) => row.repo === repo)?.name ?? repo });
  }
  const agent = runner.agents.find((candidate) => candidate.id === runner.agent);
  return agent ? t('settings.developer.nav.runnerReady', { agent: agent.name }) : t('settings.developer.runner.noAgents');
}

function harnessHint(dev: DeveloperView, t: ReturnType<typeof useT>): string {
  if (!dev.harness_on) return t('settings.developer.harness.off');
  const last = dev.harness_last;
  if (!last) return t('settings.developer.harness.none');
  return t('settings.developer.harness.last', {
    result: verdictWord(last.result, t),
    scenario: last.scenario,
    when: formatWhen(last.finished_at),
  });
}

function toolsHint(dev: DeveloperView, t: ReturnType<typeof useT>): string {
  const recommended = dev.tools.filter((tool) => tool.tier === 'recommended');
  const installed = presentTools(recommended).length;
  return installed === recommended.length
    ? t('settings.developer.nav.toolsAll')
    : t('settings.developer.nav.toolsSome', { installed, total: recommended.length });
}

/** The pane's home: the Developer mode switch and, while it is on, the six sub-pages. */
export function DeveloperHome({ onOpen }: { onOpen: (page: SubPage) => void }) {
  const t = useT();
  const snap = useStore((s) => s.snap);
  const run = useStore((s) => s.run);
  const { guard, dialog } = useGuard();
  if (!snap) return null;
  const dev = snap.settings.developer;
  const access = snap.settings.agent_access;

  const setMode = (on: boolean) => {
    const send = () => void run({ type: 'set_developer', developer_mode: on });
    if (on) guard('dev-mode', send);
    else send();
  };

  return (
    <div className="flex flex-col gap-8">
      <SettingsGroup description={t('settings.developer.intro')}>
        <SwitchRow
          label={t('settings.developer.mode')}
          hint={t('settings.developer.modeHint')}
          checked={dev.on}
          onChange={setMode}
        />
      </SettingsGroup>
      {dev.on && (
        <SettingsGroup>
          <NavRow label={t('settings.developer.logs.title')} hint={logsHint(dev, t)} onOpen={() => onOpen('logs')} />
          <NavRow
            label={t('settings.developer.agents.title')}
            hint={t(access ? 'settings.developer.nav.agentsOn' : 'settings.developer.nav.agentsOff')}
            onOpen={() => onOpen('agents')}
          />
          <NavRow
            label={t('settings.developer.runner.title')}
            hint={runnerHint(dev, access, allRows(snap), t)}
            onOpen={() => onOpen('runner')}
          />
          <NavRow
            label={t('settings.developer.runtime.title')}
            hint={t('settings.developer.nav.runtime')}
            onOpen={() => onOpen('runtime')}
          />
          <NavRow label={t('settings.developer.harness.title')} hint={harnessHint(dev, t)} onOpen={() => onOpen('harness')} />
          <NavRow label={t('settings.developer.nav.tools')} hint={toolsHint(dev, t)} onOpen={() => onOpen('tools')} />
        </SettingsGroup>
      )}
      {dialog}
    </div>
  );
}
