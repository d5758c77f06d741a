import { useEffect, useRef, useState } from 'react';
import { type AgentEventsReply, agentEvents } from '@/lib/bridge';
import type { AgentRunView } from '@/lib/types/view';
import { type TranscriptWindow, applyReply, emptyWindow, runKey, syncWindow } from './transcript-paging';

/**
 * The run's transcript window, kept in step with the snapshot's event count. Only the newest
 * call counts: when the count or the run changes, the answer in flight is dropped and the
 * next call asks again from the fetched count. A failed call leaves the window as it was.
 */
export function useTranscript(
  run: AgentRunView | null,
  fetchEvents: (from: number) => Promise<AgentEventsReply> = agentEvents,
): TranscriptWindow {
  const [window, setWindow] = useState<TranscriptWindow>(() => emptyWindow(''));
  const latest = useRef(window);
  const key = run ? runKey(run) : null;
  const count = run?.events ?? 0;

  useEffect(() => {
    if (key === null) return;
    const { window: synced, fetchFrom } = syncWindow(latest.current, key, count);
    if (synced !== latest.current) {
      latest.current = synced;
      setWindow(synced);
    }
    if (fetchFrom === null) return;
    let current = true;
    fetchEvents(fetchFrom).then(
      (reply) => {
        if (!current) return;
        latest.current = applyReply(latest.current, reply);
        setWindow(latest.current);
      },
      () => {
        // The next snapshot with a higher count tries again.
      },
    );
    return () => {
      current = false;
    };
  }, [key, count, fetchEvents]);

  return window;
}
