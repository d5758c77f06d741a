import type { Action } from '@/lib/types/action';
import type { LinkProbe, LogReply, UpdateNotes, View } from '@/lib/types/view';
import { inShell, invoke, listen } from './shell';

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

export const CHANGE_EVENT = 'launcher://changed';

export const shellBackend: Backend = {
  snapshot: () => invoke<View>('snapshot'),
  act: (action) => invoke('act', { action }),
  log: (from, repo) => invoke<LogReply>('log', { from, repo }),
  onChange: (callback) => listen(CHANGE_EVENT, () => callback()),
};

let chosen: Promise<Backend> | null = null;
let mock: Promise<MockBackend> | null = null;

/** The browser mock, loaded on first use; never asked for inside the shell. */
export function mockBackend(): Promise<MockBackend> {
  mock ??= import('@/dev/mock/mock-backend').then((module) => module.mockBackend);
  return mock;
}

/** The back end for the page's lifetime: the shell when present, else the browser mock. */
export function backend(): Promise<Backend> {
  chosen ??= inShell() ? Promise.resolve(shellBackend) : mockBackend();
  return chosen;
}

/** Forgets the memoised choice (tests only). */
export function resetBackendForTests(): void {
  chosen = null;
  mock = null;
}
