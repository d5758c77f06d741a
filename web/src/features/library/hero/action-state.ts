import { formatList } from '@/i18n';
import { stageLabel } from '@/lib/compat';
import type { BuildJobView, ProjectRow, View } from '@/lib/types/view';

export type ActionState =
  | { kind: 'install' }
  | { kind: 'busy'; label: string }
  | { kind: 'waiting'; other: string | null }
  | { kind: 'queued' }
  | { kind: 'setup'; reason: 'files' | 'tools'; tools: string }
  | { kind: 'update' }
  | { kind: 'play' }
  | { kind: 'stop' }
  | { kind: 'nothing' };

type Snap = Pick<View, 'job' | 'active_builds' | 'bulk' | 'tools' | 'files' | 'list' | 'custom'>;

/** The job that belongs to a project: its own build, else the main job when it is this project's. */
export function projectJob(row: ProjectRow, snap: Pick<View, 'job'>): BuildJobView | null {
  if (row.build_job) return row.build_job;
  return snap.job?.repo === row.repo ? snap.job : null;
}

/** What the big button does for a project now; the first rule that matches wins. */
export function actionState(row: ProjectRow, snap: Snap): ActionState {
  const own = row.build_job;
  if (own?.running) return { kind: 'busy', label: stageLabel(own.stage_kind, own.stage) };
  if (snap.bulk?.waiting.includes(row.repo)) return { kind: 'queued' };
  const job = snap.job;
  if (job?.running) {
    if (job.repo === row.repo) {
      if (job.stoppable && job.stage_kind === 'playing') return { kind: 'stop' };
      return { kind: 'busy', label: stageLabel(job.stage_kind, job.stage) };
    }
    const other = job.repo ? [...snap.custom, ...snap.list.items].find((r) => r.repo === job.repo) : undefined;
    return { kind: 'waiting', other: other?.name ?? null };
  }
  if (row.installed) {
    if (row.update) return { kind: 'update' };
    if (snap.active_builds > 0) return { kind: 'waiting', other: null };
    if (!row.runnable) return { kind: 'nothing' };
    if (!row.standalone && !snap.files.ok) return { kind: 'setup', reason: 'files', tools: '' };
    return { kind: 'play' };
  }
  if (row.kind === 'git' && snap.tools && !snap.tools.ready)
    return { kind: 'setup', reason: 'tools', tools: formatList(snap.tools.missing) };
  return row.kind === 'git' ? { kind: 'install' } : { kind: 'nothing' };
}

export type Dot = 'grey' | 'pink' | 'amber' | 'green' | 'red';

const DOTS: Record<ActionState['kind'], Dot> = {
  install: 'grey',
  busy: 'pink',
  waiting: 'amber',
  queued: 'grey',
  setup: 'amber',
  update: 'amber',
  play: 'green',
  stop: 'green',
  nothing: 'grey',
};

/** Kinds whose big button does something when pressed. */
const PRESSABLE = new Set<ActionState['kind']>(['install', 'setup', 'update', 'play', 'stop']);

export interface ButtonLook {
  /** The failed job's label replaces the button's own text, while the press keeps its action. */
  failedLabel: string | null;
  dot: Dot;
  enabled: boolean;
  /** The failed job's stage replaces the status line. */
  failedStage: string | null;
  /** The "Fix and verify" link joins a failed status line only where Play is the action. */
  offersFix: boolean;
  /** A failed update leaves the installed build in place: the status line still offers to play it. */
  offersPlay: boolean;
}

export function buttonLook(state: ActionState, job: BuildJobView | null): ButtonLook {
  const failed = job?.failed === true && state.kind !== 'queued';
  return {
    failedLabel: failed && state.kind !== 'busy' ? stageLabel(job.stage_kind, job.stage) : null,
    dot: failed ? 'red' : DOTS[state.kind],
    enabled: PRESSABLE.has(state.kind),
    failedStage: failed ? job.stage : null,
    offersFix: failed && state.kind === 'play',
    offersPlay: failed && state.kind === 'update',
  };
}

export { downloadNeedsTrust } from '@/lib/projects/operations';
