import type { AgentEventsReply, MockBackend } from '@/lib/bridge/backend-types';
import type { Action } from '@/lib/types/action';
import type { LogReply } from '@/lib/types/view';
import { AgentRun } from './agent';
import { applyAction } from './actions';
import { probeAnswer, updateNotes } from './link-answers';
import { type MockParams, readParams } from './params';
import type { MockRuntime } from './runtime';
import { buildSnapshot } from './snapshot';
import { createState } from './state';

const ACT_DELAY_MS = 120;
const PROBE_DELAY_MS = 400;

const wait = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

/** One command the mock was sent, with the updater's state when it came in. */
export interface SentCommand {
  command: 'snapshot' | 'act';
  type?: string;
  updater: string;
}

/** Every action the page sent, whole, for browser tests that check what went out. */
const actionsSent: Action[] = [];

/**
 * A made-up back end for the page outside the desktop shell: the same commands answered
 * from an invented state in memory, with the timing of long jobs simulated.
 */
export function createMockBackend(params: MockParams): MockBackend & { sent: readonly SentCommand[] } {
  const subscribers = new Set<() => void>();
  const sent: SentCommand[] = [];
  const rt: MockRuntime = {
    state: createState(params, Date.now()),
    notify: () => {
      for (const callback of [...subscribers]) callback();
    },
    now: () => Date.now(),
    later: (ms, step) => setTimeout(step, ms),
    random: Math.random,
  };
  const agent = new AgentRun(rt);

  const record = (command: SentCommand['command'], type?: string) =>
    sent.push({ command, ...(type ? { type } : {}), updater: rt.state.updater.state });

  return {
    sent,
    snapshot: async () => {
      record('snapshot');
      return buildSnapshot(rt.state);
    },
    act: async (action: Action) => {
      record('act', action.type);
      actionsSent.push(structuredClone(action));
      await wait(ACT_DELAY_MS);
      const outcome = applyAction(rt, action, agent);
      if (outcome) return outcome.answer;
      rt.notify();
      return null;
    },
    log: async (from: number): Promise<LogReply> => ({ from, lines: rt.state.log.slice(from), omitted: 0 }),
    onChange: (callback) => {
      subscribers.add(callback);
      return () => {
        subscribers.delete(callback);
      };
    },
    agentEvents: async (from: number): Promise<AgentEventsReply> => ({
      from,
      events: rt.state.agentRunner.events.slice(from),
      omitted: 0,
    }),
    probeLink: async (link: string) => {
      await wait(PROBE_DELAY_MS);
      return probeAnswer(rt, link);
    },
    // The page shows notes only for the row's own installed and offered commits, so the
    // example compares exactly those.
    projectUpdateNotes: async (repo: string) => {
      const row = buildSnapshot(rt.state).list.items.find((item) => item.repo === repo);
      return row?.built && row.update ? updateNotes(repo, row.built, row.update) : updateNotes(repo);
    },
  };
}

export const mockBackend = createMockBackend(
  readParams(typeof location === 'undefined' ? '' : location.search, typeof navigator === 'undefined' ? '' : navigator.userAgent),
);

// What the page sent, readable by browser tests (the mock never runs inside the shell).
if (typeof window !== 'undefined')
  Object.defineProperty(window, '__kelvoranthMockSent', { value: mockBackend.sent, configurable: true });
if (typeof window !== 'undefined')
  Object.defineProperty(window, '__kelvoranthMockActions', { value: actionsSent, configurable: true });
