import { ExternalLink } from 'lucide-react';
import { useEffect, useId, useState } from 'react';
import { Button, SelectField, Spinner } from '@/components/ui';
import { SettingsGroup, SettingsRow } from '@/components/settings';
import { useT } from '@/i18n';
import { allRows, useStore } from '@/lib/store';
import type { ProjectRow } from '@/lib/types/view';
import { FIRST_SCENARIO, type HarnessScenario, chooseScenario, keepOrFirst, scenarioHint } from './choice';
import { formatWhen, verdictTone, verdictWord } from './format';
import { FolderRow, SwitchRow } from './parts';

interface ScenarioList {
  scenarios: HarnessScenario[];
  problems: string[];
}

interface VerdictSummary {
  file: string;
  scenario: string;
  result: string;
  finished_at: number;
  reasons: string[];
}

/** The chosen project's scenarios and newest verdicts; an answer for an earlier project is dropped. */
function useHarnessLists(repo: string | null, lastFile: string | null) {
  const run = useStore((s) => s.run);
  const [scenarios, setScenarios] = useState<{ repo: string; list: ScenarioList } | null>(null);
  const [verdicts, setVerdicts] = useState<{ repo: string; list: VerdictSummary[] } | null>(null);

  useEffect(() => {
    if (repo === null) return;
    let current = true;
    void run<ScenarioList>({ type: 'harness_scenarios', repo }).then((list) => {
      if (current && list) setScenarios({ repo, list });
    });
    return () => {
      current = false;
    };
  }, [repo, run]);

  useEffect(() => {
    if (repo === null) return;
    let current = true;
    void run<VerdictSummary[]>({ type: 'harness_results', repo, last: 5 }).then((list) => {
      if (current && Array.isArray(list)) setVerdicts({ repo, list });
    });
    return () => {
      current = false;
    };
  }, [repo, lastFile, run]);

  return {
    scenarios: scenarios?.repo === repo ? scenarios.list : null,
    verdicts: verdicts?.repo === repo ? verdicts.list : [],
  };
}

function VerdictRow({ verdict }: { verdict: VerdictSummary }) {
  const t = useT();
  const run = useStore((s) => s.run);
  const reason = verdict.reasons[0];
  const hint = t('settings.developer.harness.row', { scenario: verdict.scenario, when: formatWhen(verdict.finished_at) });
  return (
    <button
      type="button"
      onClick={() => void run({ type: 'harness_open', file: verdict.file })}
      className="flex w-full cursor-default items-center justify-between gap-3 py-3 text-start hover:bg-fill-1"
    >
      <span className="flex min-w-0 flex-col gap-0.5">
        <span className={`text-body font-medium ${verdictTone(verdict.result)}`}>{verdictWord(verdict.result, t)}</span>
        <span className="text-secondary text-fg-3">{reason ? `${hint}. ${reason}` : hint}</span>
      </span>
      <ExternalLink aria-hidden className="size-4 shrink-0 text-fg-3" />
    </button>
  );
}

function HarnessRuns({ projects }: { projects: readonly ProjectRow[] }) {
  const t = useT();
  const run = useStore((s) => s.run);
  const jobRunning = useStore((s) => s.snap?.job.running ?? false);
  const lastFile = useStore((s) => s.snap?.settings.developer.harness_last?.file ?? null);
  const projectId = useId();
  const scenarioId = useId();
  const [pickedProject, setPickedProject] = useState<string | null>(null);
  const [pickedScenario, setPickedScenario] = useState(FIRST_SCENARIO);
  const repo = keepOrFirst(
    projects.map((project) => project.repo),
    pickedProject,
  );
  const { scenarios, verdicts } = useHarnessLists(repo, lastFile);
  const scenario = chooseScenario(scenarios?.scenarios ?? [], pickedScenario);
  const hint = scenarioHint(scenario, jobRunning);

  if (repo === null)
    return (
      <SettingsGroup>
        <SettingsRow label={t('settings.developer.harness.noProjects')} />
      </SettingsGroup>
    );

  return (
    <>
      <SettingsGroup>
        <SettingsRow label={t('settings.developer.harness.project')} hint={t('settings.developer.harness.projectHint')} labelId={projectId}>
          <SelectField
            labelledBy={projectId}
            value={repo}
            options={projects.map((project) => ({ value: project.repo, label: project.name }))}
            onChange={setPickedProject}
          />
        </SettingsRow>
        <SettingsRow
          label={t('settings.developer.harness.scenario')}
          hint={hint === null ? undefined : 'key' in hint ? t(hint.key) : hint.text}
          labelId={scenarioId}
        >
          <div className="flex items-center gap-2">
            <SelectField
              labelledBy={scenarioId}
              className="min-w-32"
              value={scenario?.name ?? null}
              options={(scenarios?.scenarios ?? []).map((item) => ({ value: item.name, label: item.name }))}
              onChange={setPickedScenario}
            />
            <Button
              size="sm"
              disabled={jobRunning || scenario === null}
              onClick={() => scenario && void run({ type: 'harness_run', repo, scenario: scenario.name })}
            >
              {jobRunning && <Spinner />}
              {t('settings.developer.harness.run')}
            </Button>
          </div>
        </SettingsRow>
        {scenarios?.problems.map((problem, index) => (
          <SettingsRow key={index} label={t('settings.developer.harness.skipped', { problem })} />
        ))}
      </SettingsGroup>
      <SettingsGroup title={t('settings.developer.harness.results')}>
        {verdicts.length === 0 ? (
          <SettingsRow label={t('settings.developer.harness.noResults')} />
        ) : (
          verdicts.map((verdict) => <VerdictRow key={verdict.file} verdict={verdict} />)
        )}
        <FolderRow label={t('settings.developer.harness.folder')} hint={t('settings.developer.harness.folderHint')} what="harness" />
      </SettingsGroup>
    </>
  );
}

/** The test harness: its switch, the project and scenario to run, and the newest verdicts. */
export function HarnessPage() {
  const t = useT();
  const snap = useStore((s) => s.snap);
  const run = useStore((s) => s.run);
  if (!snap) return null;
  const on = snap.settings.developer.harness_on;
  const projects = allRows(snap).filter((row) => row.installed && row.runnable);
  return (
    <>
      <SettingsGroup title={t('settings.developer.harness.title')} description={t('settings.developer.harness.description')}>
        <SwitchRow
          label={t('settings.developer.harness.on')}
          hint={t('settings.developer.harness.onHint')}
          checked={on}
          onChange={(next) => void run({ type: 'set_harness', on: next })}
        />
      </SettingsGroup>
      {on && <HarnessRuns projects={projects} />}
    </>
  );
}
