import { useCallback, useEffect, useRef, useState } from 'react';
import { act } from '@/lib/bridge';
import type { ModCatalog } from '@/lib/types/view';
import { FALLBACK_CATALOG } from './catalog-logic';

/** While the back end still fetches, the view asks again this often, this many times. */
export const CATALOG_POLL_MS = 1200;
export const CATALOG_MAX_POLLS = 25;

const isCatalog = (answer: unknown): answer is ModCatalog =>
  typeof answer === 'object' && answer !== null && Array.isArray((answer as ModCatalog).mods);

/**
 * The mod catalogue while the view is open: asked for straight away, polled while the back
 * end fetches (the poll budget is spent then: the last answer stays, spinner and all), and
 * asked afresh by `refresh`. Failures raise no toast here; they show in the view.
 */
export function useCatalog(): { catalog: ModCatalog | null; refresh: () => void } {
  const [catalog, setCatalog] = useState<ModCatalog | null>(null);
  // Each round of asking has its own number, so answers of an earlier round are dropped.
  const round = useRef(0);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);

  const start = useCallback((refresh: boolean) => {
    clearTimeout(timer.current);
    const mine = ++round.current;
    let polls = 0;
    const ask = async (fresh: boolean) => {
      let answer: unknown;
      try {
        answer = await act({ type: 'mod_catalog', refresh: fresh });
      } catch {
        answer = undefined;
      }
      if (round.current !== mine) return;
      if (!isCatalog(answer)) {
        setCatalog((held) => held ?? FALLBACK_CATALOG);
        return;
      }
      setCatalog(answer);
      if (answer.fetching && polls < CATALOG_MAX_POLLS) {
        polls += 1;
        timer.current = setTimeout(() => void ask(false), CATALOG_POLL_MS);
      }
    };
    void ask(refresh);
  }, []);

  useEffect(() => {
    start(false);
    return () => {
      round.current += 1;
      clearTimeout(timer.current);
    };
  }, [start]);

  return { catalog, refresh: useCallback(() => start(true), [start]) };
}
