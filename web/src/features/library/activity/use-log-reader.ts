import { useEffect, useRef, useState } from 'react';
import { backend } from '@/lib/bridge';
import type { LogReply } from '@/lib/types/view';
import { applyReply, emptyLog, type HeldLog, logKey, onSnapshot } from './log-reader';

export type ReadLog = (from: number, repo: string) => Promise<LogReply>;

const readFromBackend: ReadLog = async (from, repo) => (await backend()).log(from, repo);

/**
 * Keeps the held lines of a project's job log in step with the store's line count: on
 * every change it fetches only the lines after the last one read. An answer that comes
 * back after the key or the count changed, or after the view went away, is dropped; a
 * failed read leaves the lines as they were until the next change asks again.
 */
export function useLogReader(repo: string, generation: number, count: number, readLog: ReadLog = readFromBackend): HeldLog {
  const key = logKey(repo, generation);
  const [held, setHeld] = useState(() => emptyLog(key));
  const latest = useRef(held);

  useEffect(() => {
    const keep = (next: HeldLog) => {
      latest.current = next;
      setHeld(next);
    };
    const { held: start, ask } = onSnapshot(latest.current, key, count);
    if (start !== latest.current) keep(start);
    if (!ask) return undefined;
    let current = true;
    readLog(start.read, repo).then(
      (reply) => {
        if (current) keep(applyReply(latest.current, reply));
      },
      () => undefined,
    );
    return () => {
      current = false;
    };
  }, [key, count, repo, readLog]);

  return held;
}
