import { act, renderHook } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import type { LogReply } from '@/lib/types/view';
import { type ReadLog, useLogReader } from '../use-log-reader';

interface Asked {
  from: number;
  repo: string;
  answer: (reply: LogReply) => Promise<void>;
  fail: () => Promise<void>;
}

/** A back end whose answers the test hands out, one request at a time. */
function deferredLog() {
  const asked: Asked[] = [];
  const read: ReadLog = (from, repo) =>
    new Promise<LogReply>((resolve, reject) => {
      asked.push({
        from,
        repo,
        answer: (reply) => act(async () => resolve(reply)),
        fail: () => act(async () => reject(new Error('log failed'))),
      });
    });
  return { asked, read };
}

const lines = (from: number, count: number) => Array.from({ length: count }, (_, i) => `l${from + i}`);

function mount(read: ReadLog, props = { repo: 'o/game', generation: 1, count: 5 }) {
  return renderHook((p: typeof props) => useLogReader(p.repo, p.generation, p.count, read), { initialProps: props });
}

describe('useLogReader', () => {
  it('reads only the lines after the last one read', async () => {
    const log = deferredLog();
    const view = mount(log.read);
    expect(log.asked.map((a) => [a.from, a.repo])).toEqual([[0, 'o/game']]);
    await log.asked[0]!.answer({ from: 0, lines: lines(0, 5), omitted: 0 });
    expect(view.result.current.lines).toEqual(lines(0, 5));

    view.rerender({ repo: 'o/game', generation: 1, count: 8 });
    expect(log.asked.at(-1)!.from).toBe(5);
    await log.asked.at(-1)!.answer({ from: 5, lines: lines(5, 3), omitted: 0 });
    expect(view.result.current.lines).toEqual(lines(0, 8));
    expect(view.result.current.read).toBe(8);
  });

  it('drops an answer that arrives after the count changed and asks again from the same place', async () => {
    const log = deferredLog();
    const view = mount(log.read);
    const stale = log.asked[0]!;
    view.rerender({ repo: 'o/game', generation: 1, count: 9 });
    const fresh = log.asked[1]!;
    expect(fresh.from).toBe(0);

    await stale.answer({ from: 0, lines: lines(0, 5), omitted: 0 });
    expect(view.result.current.lines).toEqual([]);
    await fresh.answer({ from: 0, lines: lines(0, 9), omitted: 0 });
    expect(view.result.current.lines).toEqual(lines(0, 9));
  });

  it('starts over for a new generation and drops the old one\'s late answer', async () => {
    const log = deferredLog();
    const view = mount(log.read);
    await log.asked[0]!.answer({ from: 0, lines: lines(0, 5), omitted: 0 });
    view.rerender({ repo: 'o/game', generation: 1, count: 7 });
    const late = log.asked[1]!;

    view.rerender({ repo: 'o/game', generation: 2, count: 2 });
    expect(view.result.current.lines).toEqual([]);
    expect(log.asked[2]!.from).toBe(0);
    await late.answer({ from: 5, lines: lines(5, 2), omitted: 0 });
    expect(view.result.current.lines).toEqual([]);
    await log.asked[2]!.answer({ from: 0, lines: ['new 0', 'new 1'], omitted: 0 });
    expect(view.result.current.lines).toEqual(['new 0', 'new 1']);
  });

  it('starts over when the count falls below what was read', async () => {
    const log = deferredLog();
    const view = mount(log.read);
    await log.asked[0]!.answer({ from: 0, lines: lines(0, 5), omitted: 0 });
    view.rerender({ repo: 'o/game', generation: 1, count: 3 });
    expect(view.result.current.lines).toEqual([]);
    expect(log.asked[1]!.from).toBe(0);
  });

  it('keeps the view after a failed read; the next change asks again from the same place', async () => {
    const log = deferredLog();
    const view = mount(log.read);
    await log.asked[0]!.answer({ from: 0, lines: lines(0, 5), omitted: 0 });
    view.rerender({ repo: 'o/game', generation: 1, count: 6 });
    await log.asked[1]!.fail();
    expect(view.result.current.lines).toEqual(lines(0, 5));

    view.rerender({ repo: 'o/game', generation: 1, count: 7 });
    expect(log.asked[2]!.from).toBe(5);
  });
});
