import { useEffect, useState } from 'react';
import { useStore } from '@/lib/store';
import { AgentsPage } from './agents-page';
import { HarnessPage } from './harness-page';
import { DeveloperHome } from './home';
import { LogsPage } from './logs-page';
import { BackLink } from './parts';
import { RunnerPage } from './runner-page';
import { type RuntimeReport, RuntimePage } from './runtime-page';
import type { SubPage } from './sub-page';
import { ToolsPage } from './tools-page';

/**
 * The Developer pane. Its sub-page and the runtime report live while the pane is shown; the
 * sub-pages exist only while Developer mode is on, so turning it off shows the home at once.
 */
export function DeveloperPane() {
  const dev = useStore((s) => s.snap?.settings.developer ?? null);
  const [page, setPage] = useState<SubPage | null>(null);
  const [report, setReport] = useState<RuntimeReport | null>(null);
  const on = dev?.on ?? false;
  // Turning Developer mode off leaves the sub-page for good: on again starts at the home.
  useEffect(() => {
    if (!on) setPage(null);
  }, [on]);
  if (!dev) return null;
  const shown = dev.on ? page : null;
  if (shown === null) return <DeveloperHome onOpen={setPage} />;
  return (
    <div className="flex flex-col gap-8">
      <BackLink onBack={() => setPage(null)} />
      {shown === 'logs' && <LogsPage dev={dev} />}
      {shown === 'agents' && <AgentsPage />}
      {shown === 'runner' && <RunnerPage onTools={() => setPage('tools')} />}
      {shown === 'runtime' && <RuntimePage report={report} onReport={setReport} />}
      {shown === 'harness' && <HarnessPage />}
      {shown === 'tools' && <ToolsPage tools={dev.tools} />}
    </div>
  );
}
