import { render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { scenarioSnapshot } from '@/dev/mock/__tests__/fixtures';
import type { View } from '@/lib/types/view';

/** Every snapshot the page asked, with the languages it carried; each answers when the test says. */
const asked: { languages?: readonly string[]; answer: (view: View) => void }[] = [];
const changeListeners = new Set<() => void>();

vi.mock('@/lib/bridge/backend', () => ({
  backend: async () => ({
    snapshot: (options?: { languages?: readonly string[] }) =>
      new Promise<View>((answer) => asked.push({ languages: options?.languages, answer })),
    act: async () => null,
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
  asked.length = 0;
  changeListeners.clear();
});
afterEach(() => vi.useRealTimers());

describe('the main window connecting before its first frame', () => {
  it('listens, asks one snapshot carrying the languages, and the root it mounts takes that connection over', async () => {
    const page = await freshPage();
    const first = watch(page.connectMainWindowEarly());
    await settle();
    expect(changeListeners.size).toBe(1);
    expect(asked.map((entry) => entry.languages)).toEqual([[...navigator.languages]]);
    expect(first.settled).toBe(false);

    asked[0]!.answer(scenarioSnapshot(''));
    await settle();
    expect(page.useStore.getState().snap).not.toBeNull();
    expect(first.settled).toBe(true);

    function Root() {
      page.useBackendConnection({ sendLanguages: true });
      return null;
    }
    const mounted = render(<Root />);
    await settle();
    // No second connection and no second snapshot: the root took over the early one.
    expect(changeListeners.size).toBe(1);
    expect(asked).toHaveLength(1);
    mounted.unmount();
    expect(changeListeners.size).toBe(0);
  });

  it('lets the first frame go after its patience when the snapshot does not come', async () => {
    vi.useFakeTimers();
    const page = await freshPage();
    const first = watch(page.connectMainWindowEarly());
    await vi.advanceTimersByTimeAsync(page.FIRST_SNAPSHOT_PATIENCE_MS - 1);
    expect(asked).toHaveLength(1);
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
    asked[0]!.answer(scenarioSnapshot(''));
    await settle();
    first.unmount();
    render(<Root />);
    await settle();
    expect(asked.map((entry) => entry.languages)).toEqual([[...navigator.languages], undefined]);
  });
});
