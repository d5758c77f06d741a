import { act, render, renderHook, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import type { AgentEventsReply } from '@/lib/bridge';
import type { AgentRunView } from '@/lib/types/view';
import { approvalStatus } from '../approval-card';
import { Transcript } from '../transcript';
import { applyReply, emptyWindow } from '../transcript-paging';
import { useTranscript } from '../use-transcript';

const run = (events: number, agent = 'claude'): AgentRunView => ({ repo: 'a/b', agent, running: true, events, pending: [] });
const reply = (from: number, count: number): AgentEventsReply => ({
  from,
  events: Array.from({ length: count }, (_, index) => ({ kind: 'text', text: `event ${from + index}` })),
  omitted: 0,
});

/** A fetcher whose answers the test hands out, one per call, in any order. */
function scriptedFetcher() {
  const calls: { from: number; answer: (reply: AgentEventsReply) => Promise<void> }[] = [];
  const fetch = (from: number) =>
    new Promise<AgentEventsReply>((resolve) => {
      calls.push({
        from,
        answer: async (value) => {
          await act(async () => resolve(value));
        },
      });
    });
  return { calls, fetch };
}

describe('the transcript in step with the snapshot', () => {
  it('drops an answer that arrives after the count changed, and asks again from the fetched count', async () => {
    const { calls, fetch } = scriptedFetcher();
    const { result, rerender } = renderHook(({ current }) => useTranscript(current, fetch), {
      initialProps: { current: run(3) },
    });
    expect(calls.map((call) => call.from)).toEqual([0]);
    rerender({ current: run(5) });
    // The second call starts from the fetched count, which the first answer never moved.
    expect(calls.map((call) => call.from)).toEqual([0, 0]);
    await calls[0]?.answer(reply(0, 3));
    expect(result.current.events).toHaveLength(0);
    await calls[1]?.answer(reply(0, 5));
    expect(result.current).toMatchObject({ start: 0, fetched: 5 });
    expect(result.current.events.map((event) => event.text)).toEqual(['event 0', 'event 1', 'event 2', 'event 3', 'event 4']);

    rerender({ current: run(7) });
    expect(calls.at(-1)?.from).toBe(5);
    await calls.at(-1)?.answer(reply(5, 2));
    expect(result.current.events).toHaveLength(7);
  });

  it('clears the window for a new run with fewer events and fetches it from 0', async () => {
    const { calls, fetch } = scriptedFetcher();
    const { result, rerender } = renderHook(({ current }) => useTranscript(current, fetch), {
      initialProps: { current: run(4) },
    });
    await calls[0]?.answer(reply(0, 4));
    rerender({ current: run(1) });
    expect(result.current.events).toHaveLength(0);
    expect(calls.at(-1)?.from).toBe(0);
    await calls.at(-1)?.answer(reply(0, 1));
    expect(result.current.events.map((event) => event.text)).toEqual(['event 0']);
  });
});

describe('the transcript box', () => {
  it('shows the newest 1,000 events of a 1,500-event run under a caption counting the 500 before', () => {
    const window = applyReply(emptyWindow('a/b:claude'), reply(0, 1500));
    render(<Transcript window={window} run={run(1500)} />);
    expect(screen.getByText("500 earlier steps are in the run's transcript in the logs folder.")).toBeInTheDocument();
    const shown = screen.getAllByText(/^event \d+$/);
    expect(shown).toHaveLength(1000);
    expect(shown[0]).toHaveTextContent('event 500');
    expect(shown.at(-1)).toHaveTextContent('event 1499');
  });
});

describe('approval status', () => {
  it.each([
    { name: 'waiting', answer: null, waiting: true, status: 'settings.developer.runner.waiting' },
    { name: 'approved by the player', answer: { approved: true, note: '' }, waiting: false, status: 'settings.developer.runner.approved' },
    { name: 'approved automatically', answer: { approved: true, note: 'auto' }, waiting: false, status: 'settings.developer.runner.autoApproved' },
    { name: 'denied', answer: { approved: false, note: 'the player denied it' }, waiting: false, status: 'settings.developer.runner.denied' },
    { name: 'the run ended first', answer: { approved: false, note: 'ended' }, waiting: false, status: 'settings.developer.runner.lapsed' },
    { name: 'no answer and not waiting', answer: null, waiting: false, status: 'settings.developer.runner.lapsed' },
  ])('$name', ({ answer, waiting, status }) => {
    expect(approvalStatus(answer, waiting)).toBe(status);
  });
});
