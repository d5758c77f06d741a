// The back end as the page's store and commands see it, and what the browser mock offers
// besides. Types only, so the mock implements them without importing the bridge that loads it.
import type { Action } from '@/lib/types/action';
import type { LinkProbe, LogReply, UpdateNotes, View } from '@/lib/types/view';

/** One event of an agent run, as the agent runner pane reads it. */
export interface AgentEvent {
  kind: string;
  [field: string]: unknown;
}

export interface AgentEventsReply {
  from: number;
  events: AgentEvent[];
  omitted: number;
}

/** The back end as the store sees it: the same in the shell and in the browser mock. */
export interface Backend {
  snapshot(): Promise<View>;
  act(action: Action): Promise<unknown>;
  log(from: number, repo: string | null): Promise<LogReply>;
  /** Calls back on every change event; answers the unsubscribe operation. */
  onChange(callback: () => void): () => void;
}

/** The browser mock also answers what the shell offers as separate page commands. */
export interface MockBackend extends Backend {
  probeLink(link: string): Promise<LinkProbe>;
  agentEvents(from: number): Promise<AgentEventsReply>;
  projectUpdateNotes(repo: string): Promise<UpdateNotes>;
}
