import type { LogReply, View } from '@/lib/types/view';
import type { Backend, MockBackend } from './backend-types';
import { inShell, invoke, listen } from './shell';

export type { AgentEvent, AgentEventsReply, Backend, MockBackend } from './backend-types';

export const CHANGE_EVENT = 'launcher://changed';

export const shellBackend: Backend = {
  snapshot: () => invoke<View>('snapshot'),
  act: (action) => invoke('act', { action }),
  log: (from, repo) => invoke<LogReply>('log', { from, repo }),
  onChange: (callback) => listen(CHANGE_EVENT, () => callback()),
};

let chosen: Promise<Backend> | null = null;
let mock: Promise<MockBackend> | null = null;

/**
 * The browser mock, loaded on first use; never asked for inside the shell. The mock knows the
 * bridge only through backend-types.ts, so this import runs one way.
 */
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
