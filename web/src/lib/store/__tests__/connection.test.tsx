import { render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { scenarioSnapshot } from '@/dev/mock/__tests__/fixtures';
import type { Action } from '@/lib/types/action';
import type { View } from '@/lib/types/view';

/**
 * Every call the page made, in order: each action and snapshot answers (or fails) when the
 * test says.
 */
type Call =
  | { command: 'act'; action: Action; answer: () => void; fail: () => void }
  | { command: 'snapshot'; answer: (view: View) => void };
const calls: Call[] = [];
const changeListeners = new Set<() => void>();
const snapshots = () => calls.filter((call) => call.command === 'snapshot');
const actions = () => calls.flatMap((call) => (call.command === 'act' ? [call] : []));
const order = () => calls.map((call) => (call.command === 'act' ? call.action.type : 'snapshot'));

vi.mock('@/lib/bridge/backend', () => ({
  backend: async () => ({
    snapshot: () => new Promise<View>((answer) => calls.push({ command: 'snapshot', answer })),
    act: (action: Action) =>
      new Promise<unknown>((resolve, reject) =>
        calls.push({ command: 'act', action, answer: () => resolve(null), fail: () => reject(new Error('refused')) }),
      ),
    log: async (from: number) => ({ from, lines: [], omitted: 0 }),
    onChange: (callback: () => void) => {
      changeListeners.add(callback);
      return () => changeListeners.delete(callback);
    },
  }),
}));

// Each test starts the page afresh: the connection's once-per-page flags and the store with it.
async function freshPage() {
  vi.resetModules();
  const connection = await import('../connection');
  const { useStore } = await import('../use-store');
  return { ...connection, useStore };
}

const settle = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

function watch(promise: Promise<void>) {
  const seen = { settled: false };
  void promise.then(() => {
    seen.settled = true;
  });
  return seen;
}

beforeEach(() => {
  calls.length = 0;
  changeListeners.clear();
});
afterEach(() => vi.useRealTimers());

describe('the main window connecting before its first frame', () => {
  it.each(['answers', 'fails'] as const)(
    'listens, sends the languages, asks the snapshot only once their action %s, and the root takes the connection over',
    async (outcome) => {
      const page = await freshPage();
      const first = watch(page.connectMainWindowEarly());
      await settle();
      expect(changeListeners.size).toBe(1);
      expect(actions().map((call) => call.action)).toEqual([
        { type: 'set_system_languages', languages: [...navigator.languages] },
      ]);
      // The snapshot waits for the languages' answer, so it is built in the language they choose.
      expect(snapshots()).toHaveLength(0);

      const languages = actions()[0]!;
      if (outcome === 'answers') languages.answer();
      else languages.fail();
      await settle();
      expect(order()).toEqual(['set_system_languages', 'snapshot']);
      expect(first.settled).toBe(false);

      snapshots()[0]!.answer(scenarioSnapshot(''));
      await settle();
      expect(page.useStore.getState().snap).not.toBeNull();
      expect(first.settled).toBe(true);

      function Root() {
        page.useBackendConnection({ sendLanguages: true });
        return null;
      }
      const mounted = render(<Root />);
      await settle();
      // No second connection, no second languages and no second snapshot: the root took over.
      expect(changeListeners.size).toBe(1);
      expect(order()).toEqual(['set_system_languages', 'snapshot']);
      mounted.unmount();
      expect(changeListeners.size).toBe(0);
    },
  );

  it('lets the first frame go after its patience when the languages are not answered', async () => {
    vi.useFakeTimers();
    const page = await freshPage();
    const first = watch(page.connectMainWindowEarly());
    await vi.advanceTimersByTimeAsync(page.FIRST_SNAPSHOT_PATIENCE_MS - 1);
    expect(order()).toEqual(['set_system_languages']);
    expect(first.settled).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(first.settled).toBe(true);
    expect(page.useStore.getState().snap).toBeNull();
  });

  it('lets the first frame go after its patience when the snapshot does not come', async () => {
    vi.useFakeTimers();
    const page = await freshPage();
    const first = watch(page.connectMainWindowEarly());
    await vi.advanceTimersByTimeAsync(0);
    actions()[0]!.answer();
    await vi.advanceTimersByTimeAsync(page.FIRST_SNAPSHOT_PATIENCE_MS - 1);
    expect(order()).toEqual(['set_system_languages', 'snapshot']);
    expect(first.settled).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(first.settled).toBe(true);
    expect(page.useStore.getState().snap).toBeNull();
  });

  it('sends the languages once per page, however often a root mounts', async () => {
    const page = await freshPage();
    function Root() {
      page.useBackendConnection({ sendLanguages: true });
      return null;
    }
    const first = render(<Root />);
    await settle();
    actions()[0]!.answer();
    await settle();
    snapshots()[0]!.answer(scenarioSnapshot(''));
    await settle();
    first.unmount();
    render(<Root />);
    await settle();
    expect(order()).toEqual(['set_system_languages', 'snapshot', 'snapshot']);
  });
});
