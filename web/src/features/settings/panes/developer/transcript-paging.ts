import type { AgentEvent, AgentEventsReply } from '@/lib/bridge';

/** The most events the transcript holds; older ones stay in the run's transcript file. */
export const MAX_HELD_EVENTS = 1000;

/**
 * The transcript's window of a run's events: `start` is the absolute index of `events[0]`,
 * `fetched` how many of the run's events have been asked for and answered so far.
 */
export interface TranscriptWindow {
  key: string;
  fetched: number;
  start: number;
  events: readonly AgentEvent[];
}

export function emptyWindow(key: string): TranscriptWindow {
  return { key, fetched: 0, start: 0, events: [] };
}

/** A run is told apart by its repository and agent. */
export function runKey(run: { repo: string; agent: string }): string {
  return `${run.repo}:${run.agent}`;
}

/**
 * Lines the window up with a snapshot's run: a different run, or fewer events than already
 * fetched (a new run of the same project and agent), starts again from 0. Answers the
 * window to keep and where to fetch from, or null when nothing is missing.
 */
export function syncWindow(
  window: TranscriptWindow,
  key: string,
  events: number,
): { window: TranscriptWindow; fetchFrom: number | null } {
  const current = window.key !== key || events < window.fetched ? emptyWindow(key) : window;
  return { window: current, fetchFrom: events === current.fetched ? null : current.fetched };
}

/**
 * Takes an `agent_events` answer in. One that continues the held window is appended; any
 * other replaces it, so no event is ever shown twice. The oldest beyond the cap are dropped.
 */
export function applyReply(window: TranscriptWindow, reply: AgentEventsReply): TranscriptWindow {
  const continues = reply.from === window.start + window.events.length;
  let start = continues ? window.start : reply.from;
  let events = continues ? [...window.events, ...reply.events] : [...reply.events];
  if (events.length > MAX_HELD_EVENTS) {
    const dropped = events.length - MAX_HELD_EVENTS;
    events = events.slice(dropped);
    start += dropped;
  }
  return { key: window.key, fetched: reply.from + reply.events.length, start, events };
}
