import type { BuildJobView, ProjectRow, View } from '@/lib/types/view';
import { actionState } from '../hero/action-state';

/** The ends a notice is shown for, by the job's end key. */
export type EndKind = 'installed' | 'updated' | 'install_failed' | 'update_failed';

// The ends the back end names by their own key.
const END_KINDS: ReadonlySet<string> = new Set<EndKind>(['installed', 'updated', 'update_failed']);

/** What the player can do next with the project, as the hero's big button says it. */
export type NextStep = 'play' | 'set_up' | 'none';

export interface JobEnd {
  kind: EndKind;
  row: ProjectRow;
  /** The back end's end sentence, translated. */
  stage: string;
  next: NextStep;
}

const jobId = (job: BuildJobView) => `${job.repo ?? ''}|${job.generation}`;

/** Every job a snapshot shows: the main one and each project's own build. */
function jobsOf(snap: View): BuildJobView[] {
  const rows = [...snap.custom, ...snap.list.items];
  return [snap.job, ...rows.map((row) => row.build_job)].filter((job): job is BuildJobView => job !== null);
}

function nextStep(row: ProjectRow, snap: View): NextStep {
  const kind = actionState(row, snap).kind;
  if (kind === 'play') return 'play';
  if (kind === 'setup') return 'set_up';
  return 'none';
}

/** What the page saw of a running job: whether it built, and whether its project stood installed. */
export interface RunningJob {
  builds: boolean;
  wasInstalled: boolean;
}

export type RunningJobs = ReadonlyMap<string, RunningJob>;

export interface EndsSeen {
  ends: JobEnd[];
  /** The jobs running in this snapshot, to hand to the next call. */
  running: Map<string, RunningJob>;
}

// The steps only an install or an update goes through.
const BUILD_STEPS: ReadonlySet<string> = new Set(['downloading', 'building', 'installing_tools', 'queued']);

// A failed job has one key whatever it was; the page knows an install's failure by what it saw
// of the job while it ran: a build of a project that was not installed yet.
function endKind(job: BuildJobView, seen: RunningJob): EndKind | null {
  if (END_KINDS.has(job.stage_kind)) return job.stage_kind as EndKind;
  if (job.failed && job.stage_kind === 'failed' && seen.builds && !seen.wasInstalled) return 'install_failed';
  return null;
}

/**
 * The install and update ends in a snapshot: jobs that were running in the one before and
 * ended now. A job the page never saw running (an old end in the first snapshot after a
 * reload) is no end to tell of.
 */
export function jobEnds(runningBefore: RunningJobs, snap: View): EndsSeen {
  const rows = [...snap.custom, ...snap.list.items];
  const running = new Map<string, RunningJob>();
  const ends: JobEnd[] = [];
  const told = new Set<string>();
  for (const job of jobsOf(snap)) {
    const id = jobId(job);
    const row = rows.find((candidate) => candidate.repo === job.repo);
    const before = runningBefore.get(id);
    if (job.running) {
      running.set(id, {
        builds: (before?.builds ?? false) || BUILD_STEPS.has(job.stage_kind),
        wasInstalled: before?.wasInstalled ?? row?.installed ?? false,
      });
      continue;
    }
    if (!before || told.has(id) || !row) continue;
    const kind = endKind(job, before);
    if (!kind) continue;
    told.add(id);
    const failed = kind === 'install_failed' || kind === 'update_failed';
    ends.push({ kind, row, stage: job.stage, next: failed ? 'none' : nextStep(row, snap) });
  }
  return { ends, running };
}
