import type { BuildJobView, ProjectRow, View } from '@/lib/types/view';
import { actionState } from '../hero/action-state';

/** The ends a notice is shown for, by the job's end key. */
export type EndKind = 'installed' | 'updated' | 'install_failed' | 'update_failed';

const END_KINDS: ReadonlySet<string> = new Set<EndKind>(['installed', 'updated', 'install_failed', 'update_failed']);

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

export interface EndsSeen {
  ends: JobEnd[];
  /** The jobs running in this snapshot, to hand to the next call. */
  running: Set<string>;
}

/**
 * The install and update ends in a snapshot: jobs that were running in the one before and
 * ended now. A job the page never saw running (an old end in the first snapshot after a
 * reload) is no end to tell of.
 */
export function jobEnds(runningBefore: ReadonlySet<string>, snap: View): EndsSeen {
  const rows = [...snap.custom, ...snap.list.items];
  const running = new Set<string>();
  const ends: JobEnd[] = [];
  const told = new Set<string>();
  for (const job of jobsOf(snap)) {
    const id = jobId(job);
    if (job.running) {
      running.add(id);
      continue;
    }
    if (!runningBefore.has(id) || told.has(id) || !END_KINDS.has(job.stage_kind)) continue;
    const row = rows.find((candidate) => candidate.repo === job.repo);
    if (!row) continue;
    told.add(id);
    const failed = job.stage_kind === 'install_failed' || job.stage_kind === 'update_failed';
    ends.push({ kind: job.stage_kind as EndKind, row, stage: job.stage, next: failed ? 'none' : nextStep(row, snap) });
  }
  return { ends, running };
}
