import { useEffect, useState } from 'react';
import { useStore } from '@/lib/store';
import type { BenchComparison, ProjectRow } from '@/lib/types/view';

/** While the aggregate is still downloading the question is asked again this often, this many times. */
export const COMMUNITY_REPEAT_MS = 4000;
export const COMMUNITY_MAX_REPEATS = 8;

const isComparison = (answer: unknown): answer is BenchComparison =>
  typeof answer === 'object' && answer !== null && Array.isArray((answer as BenchComparison).classes);

export interface Community {
  view: BenchComparison | null;
  /** The class the player picked by name, for this project only. */
  picked: string | null;
  pick: (gpu: string) => void;
}

/**
 * The community comparison of a project, asked for while the panel shows and again when
 * the project's build or its newest session's build changes. Answers of an earlier
 * project or an earlier round are dropped.
 */
export function useCommunity(row: ProjectRow): Community {
  const run = useStore((s) => s.run);
  const { repo, built } = row;
  const newestBuild = row.sessions.at(-1)?.b ?? null;
  const [held, setHeld] = useState<{ repo: string; view: BenchComparison } | null>(null);
  const [picked, setPicked] = useState<{ repo: string; gpu: string } | null>(null);

  useEffect(() => {
    let current = true;
    let timer: ReturnType<typeof setTimeout> | undefined;
    let repeats = 0;
    const ask = async () => {
      const answer = await run({ type: 'bench_community', repo });
      // A failure was already shown by `run`; it, like an empty answer, keeps the last view.
      if (!current || !isComparison(answer)) return;
      setHeld({ repo, view: answer });
      if (answer.fetching && repeats < COMMUNITY_MAX_REPEATS) {
        repeats += 1;
        timer = setTimeout(() => void ask(), COMMUNITY_REPEAT_MS);
      }
    };
    void ask();
    return () => {
      current = false;
      clearTimeout(timer);
    };
  }, [run, repo, built, newestBuild]);

  return {
    view: held?.repo === repo ? held.view : null,
    picked: picked?.repo === repo ? picked.gpu : null,
    pick: (gpu) => setPicked({ repo, gpu }),
  };
}
