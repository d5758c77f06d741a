import type { Choice, RunnerKind } from '@/lib/types/action';
import type { MacRunnerView } from '@/lib/types/view';

/** The six stored fields of the runner choice: the whole record `set_mac_runner` takes. */
export type RunnerChoice = Required<Choice>;

const KINDS: readonly RunnerKind[] = ['none', 'crossover', 'wine'];

/** The runners this system can use: CrossOver exists only on macOS. */
export function runnerKinds(platform: string): readonly RunnerKind[] {
  return platform === 'macos' ? KINDS : ['none', 'wine'];
}

export function runnerKind(view: MacRunnerView): RunnerKind {
  return KINDS.find((kind) => kind === view.kind) ?? 'none';
}

/**
 * The stored choice with `change` applied. Only the six stored fields go out: what the back
 * end merely reports (its problem, the bottles, the Wine it found) is never sent back.
 */
export function changedChoice(view: MacRunnerView, change: Partial<RunnerChoice>): RunnerChoice {
  return {
    kind: change.kind ?? runnerKind(view),
    bottle: change.bottle ?? view.bottle,
    wine: change.wine ?? view.wine,
    prefix: change.prefix ?? view.prefix,
    metalfx: change.metalfx ?? view.metalfx,
    streamline_dir: change.streamline_dir ?? view.streamline_dir,
  };
}

/** Choosing a kind; a first switch to Wine takes the Wine program found on this machine. */
export function kindChoice(view: MacRunnerView, kind: RunnerKind): RunnerChoice {
  const found = view.found_wine;
  if (kind === 'wine' && view.wine === '' && found !== null) return changedChoice(view, { kind, wine: found });
  return changedChoice(view, { kind });
}

/** A runner is chosen and the back end found nothing that keeps it from working. */
export function runnerUsable(view: MacRunnerView): boolean {
  return runnerKind(view) !== 'none' && view.problem === null;
}
