import { useCallback, useEffect, useRef, useState } from 'react';
import type { Action } from '@/lib/types/action';
import type { UpdaterView } from '@/lib/types/view';
import { failureText } from './update-logic';
import { updatePhase, type PhaseInfo } from './updater-phase';

/** How long a finished download shows "Installing update…" before the restart is asked for. */
export const RESTART_DELAY_MS = 900;

export type Send = (action: Action) => Promise<unknown>;

export interface UpdaterFlow {
  info: PhaseInfo;
  notNow: () => void;
  retry: () => void;
}

/**
 * The updater window's own steps: it starts the download once, asks for the restart
 * shortly after the download is complete, and keeps any failure on the page.
 */
export function useUpdaterFlow(updater: UpdaterView | null | undefined, send: Send): UpdaterFlow {
  const [error, setError] = useState<string | null>(null);
  const [restarting, setRestarting] = useState(false);
  // A ref, not state: a second effect run before the re-render must see it set.
  const started = useRef(false);
  const state = updater?.state;

  useEffect(() => {
    if (state !== 'available' || started.current || error) return;
    started.current = true;
    send({ type: 'update_now' }).catch((e: unknown) => setError(failureText(e)));
  }, [state, error, send]);

  useEffect(() => {
    if (state !== 'downloaded' || restarting || error) return;
    const timer = setTimeout(() => {
      setRestarting(true);
      send({ type: 'restart_to_update' }).catch((e: unknown) => {
        setError(failureText(e));
        setRestarting(false);
      });
    }, RESTART_DELAY_MS);
    return () => clearTimeout(timer);
  }, [state, restarting, error, send]);

  const notNow = useCallback(() => {
    send({ type: 'leave_update' }).catch(() => undefined);
  }, [send]);

  const retry = useCallback(() => {
    started.current = false;
    setError(null);
    if (state === 'available' || state === 'downloaded' || state === 'downloading') return;
    send({ type: 'check_update' }).catch((e: unknown) => setError(failureText(e)));
  }, [state, send]);

  return { info: updatePhase(updater, restarting, error), notNow, retry };
}
