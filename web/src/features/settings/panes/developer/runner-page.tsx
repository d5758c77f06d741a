import { useId, useState } from 'react';
import { Button, SelectField, Spinner } from '@/components/ui';
import { SettingsGroup, SettingsRow } from '@/components/settings';
import { useT } from '@/i18n';
import { allRows, useStore } from '@/lib/store';
import type { AgentRunnerView, ProjectRow } from '@/lib/types/view';
import { keepOrFirst } from './choice';
import { SwitchRow } from './parts';
import { Transcript } from './transcript';
import { useGuard } from './use-guard';
import { useTranscript } from './use-transcript';

function RunGroup({ runner, projects }: { runner: AgentRunnerView; projects: readonly ProjectRow[] }) {
  const t = useT();
  const send = useStore((s) => s.run);
  const promptId = useId();
  const projectId = useId();
  const [picked, setPicked] = useState<string | null>(runner.run?.repo ?? null);
  const [prompt, setPrompt] = useState('');
  const [starting, setStarting] = useState(false);
  const transcript = useTranscript(runner.run);
  const repo = keepOrFirst(
    projects.map((project) => project.repo),
    picked,
  );
  const current = runner.run;
  const running = current?.running ?? false;

  const start = async () => {
    if (repo === null) return;
    setStarting(true);
    await send({ type: 'agent_start', repo, prompt });
    setStarting(false);
  };
  const projectName = (repoOfRun: string) => projects.find((project) => project.repo === repoOfRun)?.name ?? repoOfRun;
  const agentName = (id: string) => runner.agents.find((agent) => agent.id === id)?.name ?? id;

  return (
    <SettingsGroup>
      <SettingsRow
        label={t('settings.developer.runner.project')}
        hint={t(projects.length > 0 ? 'settings.developer.runner.projectHint' : 'settings.developer.runner.noProjects')}
        labelId={projectId}
      >
        <SelectField
          labelledBy={projectId}
          value={repo}
          options={projects.map((project) => ({ value: project.repo, label: project.name }))}
          onChange={setPicked}
          disabled={projects.length === 0}
        />
      </SettingsRow>
      <SettingsRow label={<label htmlFor={promptId}>{t('settings.developer.runner.prompt')}</label>} stacked>
        <div className="flex flex-col gap-2">
          <textarea
            id={promptId}
            value={prompt}
            onChange={(event) => setPrompt(event.target.value)}
            disabled={running}
            rows={4}
            placeholder={t('settings.developer.runner.promptPlaceholder')}
            className="w-full resize-y rounded-md border border-line bg-fill-1 px-3 py-2 text-body text-fg placeholder:text-fg-4 disabled:opacity-50"
          />
          <div className="flex items-center gap-3">
            {running ? (
              <Button variant="danger" size="sm" onClick={() => void send({ type: 'agent_stop' })}>
                {t('settings.developer.runner.stop')}
              </Button>
            ) : (
              <Button
                variant="primary"
                size="sm"
                busy={starting}
                disabled={repo === null || prompt.trim() === ''}
                onClick={() => void start()}
              >
                {starting && <Spinner />}
                {t('settings.developer.runner.start')}
              </Button>
            )}
            {runner.auto_approve && <span className="text-secondary text-fg-3">{t('settings.developer.runner.autoStatus')}</span>}
          </div>
        </div>
      </SettingsRow>
      {current && (
        <div className="flex flex-col gap-3 py-3">
          <p className="flex items-center gap-2 text-secondary text-fg-2" role="status">
            {current.running && <Spinner />}
            {current.running
              ? t('settings.developer.runner.running', { agent: agentName(current.agent), project: projectName(current.repo) })
              : projectName(current.repo)}
          </p>
          <Transcript window={transcript} run={current} />
        </div>
      )}
    </SettingsGroup>
  );
}

/** The agent runner: its switches, the agent, and the run with its transcript and approvals. */
export function RunnerPage({ onTools }: { onTools: () => void }) {
  const t = useT();
  const snap = useStore((s) => s.snap);
  const send = useStore((s) => s.run);
  const agentId = useId();
  const { guard, dialog } = useGuard();
  const runner = snap?.settings.developer.agent_runner ?? null;
  if (!snap || !runner) return null;
  const access = snap.settings.agent_access;
  const on = runner.on && access;
  const hasAgents = runner.agents.length > 0;
  const projects = allRows(snap).filter((row) => row.installed);

  const setAutoApprove = (next: boolean) => {
    const apply = () => void send({ type: 'set_agent_runner', auto_approve: next });
    if (next) guard('agent-auto-approve', apply, true);
    else apply();
  };

  return (
    <>
      <SettingsGroup title={t('settings.developer.runner.title')}>
        <SwitchRow
          label={t('settings.developer.runner.on')}
          hint={t(access ? 'settings.developer.runner.onHint' : 'settings.developer.runner.needsAccess')}
          checked={on}
          disabled={!access}
          onChange={(next) => void send({ type: 'set_agent_runner', on: next })}
        />
        {on &&
          (hasAgents ? (
            <SettingsRow label={t('settings.developer.runner.agent')} hint={t('settings.developer.runner.agentHint')} labelId={agentId}>
              <SelectField
                labelledBy={agentId}
                value={runner.agent ?? runner.agents[0]?.id ?? null}
                options={runner.agents.map((agent) => ({ value: agent.id, label: agent.name }))}
                onChange={(agent) => void send({ type: 'set_agent_runner', agent })}
              />
            </SettingsRow>
          ) : (
            <SettingsRow label={t('settings.developer.runner.agent')} hint={t('settings.developer.runner.noAgents')}>
              <Button variant="ghost" size="sm" onClick={onTools}>
                {t('settings.developer.runner.installAgents')}
              </Button>
            </SettingsRow>
          ))}
        {on && hasAgents && (
          <SwitchRow
            label={t('settings.developer.runner.autoApprove')}
            hint={t('settings.developer.runner.autoApproveHint')}
            checked={runner.auto_approve}
            onChange={setAutoApprove}
          />
        )}
      </SettingsGroup>
      {on && hasAgents && <RunGroup runner={runner} projects={projects} />}
      {dialog}
    </>
  );
}
