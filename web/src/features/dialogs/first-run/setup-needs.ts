import type { ProjectRow, View } from '@/lib/types/view';

export interface SetupNeeds {
  /** The build-tools step applies: a Git project not yet installed. */
  tools: boolean;
  /** The game-files step applies: a project that needs the game. */
  files: boolean;
  toolsSatisfied: boolean;
  filesSatisfied: boolean;
  ready: boolean;
  /** A tools install is running: the main job with no project. */
  toolsJobRunning: boolean;
}

/** What a project still needs before it can be installed or played, read fresh from each snapshot. */
export function setupNeeds(row: Pick<ProjectRow, 'installed' | 'kind' | 'standalone'>, snap: Pick<View, 'tools' | 'files' | 'job'>): SetupNeeds {
  const tools = !row.installed && row.kind === 'git';
  const files = !row.standalone;
  const toolsSatisfied = !tools || snap.tools?.ready === true;
  const filesSatisfied = !files || snap.files.ok;
  return {
    tools,
    files,
    toolsSatisfied,
    filesSatisfied,
    ready: toolsSatisfied && filesSatisfied,
    toolsJobRunning: snap.job.running && !snap.job.repo,
  };
}
