import { afterEach, describe, expect, it, vi } from 'vitest';
import { scenarioSnapshot } from '@/dev/mock/__tests__/fixtures';
import { getLocale, setLocale } from '@/i18n';
import type { Backend } from '@/lib/bridge/backend';
import type { Action } from '@/lib/types/action';
import type { View } from '@/lib/types/view';
import { FRAME_PATIENCE_MS, type StoreDeps, createLauncherStore, nextFrameOrSoon } from '../create-store';
import { readSidebarCollapsed, SIDEBAR_COLLAPSED_KEY } from '../sidebar-storage';

/**
 * A back end whose snapshots answer only when the test lets them, and a frame queue the
 * test runs by hand: enough to see how many snapshots the store asks for, and when.
 */
function harness(options: { snapshot?: () => View; act?: (action: Action) => Promise<unknown> } = {}) {
  const waiting: { resolve: (view: View) => void; reject: (error: Error) => void }[] = [];
  let frames: (() => void)[] = [];
  const notify = { success: vi.fn(), error: vi.fn() };
  const snapshot = options.snapshot ?? (() => scenarioSnapshot(''));
  const back: Backend = {
    snapshot: () => new Promise<View>((resolve, reject) => waiting.push({ resolve, reject })),
    act: options.act ?? (async () => null),
    log: async (from) => ({ from, lines: [], omitted: 0 }),
    onChange: () => () => {},
  };
  const deps: StoreDeps = {
    backend: async () => back,
    nextFrame: (callback) => void frames.push(callback),
    setLocale,
    notify,
  };
  const store = createLauncherStore(deps);
  const settle = () => new Promise<void>((resolve) => setTimeout(resolve, 0));
  return {
    store,
    notify,
    asked: () => waiting.length,
    runFrames: async () => {
      const due = frames;
      frames = [];
      for (const frame of due) frame();
      await settle();
    },
    answer: async (view: View = snapshot()) => {
      waiting.shift()!.resolve(view);
      await settle();
    },
    refuse: async () => {
      waiting.shift()!.reject(new Error('The snapshot failed.'));
      await settle();
    },
  };
}

afterEach(() => localStorage.clear());

describe('scheduleRefresh', () => {
  it('coalesces calls before the frame into one snapshot', async () => {
    const h = harness();
    for (let i = 0; i < 5; i += 1) h.store.getState().scheduleRefresh();
    await h.runFrames();
    expect(h.asked()).toBe(1);
    await h.answer();
    expect(h.store.getState().snap).not.toBeNull();
  });

  it('follows ten change events during a refresh with exactly one more', async () => {
    const h = harness();
    h.store.getState().scheduleRefresh();
    await h.runFrames();
    for (let i = 0; i < 10; i += 1) h.store.getState().scheduleRefresh();
    await h.runFrames();
    expect(h.asked()).toBe(1);
    await h.answer();
    await h.runFrames();
    expect(h.asked()).toBe(1);
    await h.answer();
    await h.runFrames();
    expect(h.asked()).toBe(0);
  });

  it('asks at once when told to, and a frame already queued then waits for that answer', async () => {
    const h = harness();
    h.store.getState().scheduleRefresh();
    h.store.getState().scheduleRefresh({ now: true });
    await Promise.resolve();
    await Promise.resolve();
    expect(h.asked()).toBe(1);
    await h.runFrames();
    expect(h.asked()).toBe(1);
    await h.answer();
    await h.runFrames();
    expect(h.asked()).toBe(1);
    await h.answer();
    await h.runFrames();
    expect(h.asked()).toBe(0);
    expect(h.store.getState().snap).not.toBeNull();
  });

  it('keeps the last snapshot when a refresh fails and tries again on the next call', async () => {
    const h = harness();
    h.store.getState().scheduleRefresh();
    await h.runFrames();
    await h.answer();
    const before = h.store.getState().snap;
    h.store.getState().scheduleRefresh();
    await h.runFrames();
    await h.refuse();
    expect(h.store.getState().snap).toBe(before);
    h.store.getState().scheduleRefresh();
    await h.runFrames();
    expect(h.asked()).toBe(1);
  });
});

// The page's own frame wait: a window that shows no frames (hidden, or its drawing stalled
// under load) must still take the snapshot a change asks for, and only once.
describe('nextFrameOrSoon', () => {
  afterEach(() => vi.useRealTimers());

  it.each([
    ['the frame comes first', true],
    ['no frame ever comes', false],
  ])('runs the callback once when %s', (_, frameComes) => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'requestAnimationFrame', 'cancelAnimationFrame'] });
    const callback = vi.fn();
    const heldFrames = vi.spyOn(window, 'requestAnimationFrame');
    if (!frameComes) heldFrames.mockImplementation(() => 1);
    nextFrameOrSoon(callback);
    vi.advanceTimersByTime(frameComes ? 20 : FRAME_PATIENCE_MS - 1);
    expect(callback).toHaveBeenCalledTimes(frameComes ? 1 : 0);
    vi.advanceTimersByTime(FRAME_PATIENCE_MS * 4);
    expect(callback).toHaveBeenCalledTimes(1);
    heldFrames.mockRestore();
  });
});

describe('refresh', () => {
  it('leaves the store untouched by an equal snapshot and changes only logs for a longer log', async () => {
    const h = harness({ snapshot: () => scenarioSnapshot('?state=job') });
    const listener = vi.fn();
    h.store.getState().scheduleRefresh();
    await h.runFrames();
    await h.answer();
    const { snap, logs } = h.store.getState();
    expect(logs['']).toBe(40);
    const unsubscribe = h.store.subscribe(listener);

    h.store.getState().scheduleRefresh();
    await h.runFrames();
    await h.answer();
    expect(listener).not.toHaveBeenCalled();

    const longer = scenarioSnapshot('?state=job');
    longer.job.log_lines = 41;
    h.store.getState().scheduleRefresh();
    await h.runFrames();
    await h.answer(longer);
    expect(h.store.getState().snap).toBe(snap);
    expect(h.store.getState().logs).not.toBe(logs);
    expect(h.store.getState().logs['']).toBe(41);
    unsubscribe();
  });

  it('drops picked projects that left the list', async () => {
    const h = harness();
    const first = scenarioSnapshot('');
    const [a, b, c] = first.list.items.map((row) => row.repo);
    h.store.getState().togglePick(a!);
    h.store.getState().togglePick(b!);
    h.store.getState().togglePick(c!);
    h.store.getState().togglePick(a!);
    expect(h.store.getState().picked).toEqual([b, c]);
    const fewer = scenarioSnapshot('');
    fewer.list.items = fewer.list.items.filter((row) => row.repo !== b);
    h.store.getState().scheduleRefresh();
    await h.runFrames();
    await h.answer(fewer);
    expect(h.store.getState().picked).toEqual([c]);
  });

  it('keeps the page locale when the snapshot names an unsupported one', async () => {
    const h = harness();
    const before = getLocale();
    const odd = scenarioSnapshot('');
    odd.locale = 'xx-YY';
    h.store.getState().scheduleRefresh();
    await h.runFrames();
    await h.answer(odd);
    expect(getLocale()).toBe(before);
  });
});

describe('run', () => {
  it('shows the back end sentence, refreshes and answers nothing when an action fails', async () => {
    const h = harness({
      act: async () => {
        throw 'That is not a branch name.';
      },
    });
    const answer = await h.store.getState().run({ type: 'set_project_branch', repo: 'a/b', value: '..' }, 'Saved');
    expect(answer).toBeUndefined();
    expect(h.notify.error).toHaveBeenCalledWith('That is not a branch name.');
    expect(h.notify.success).not.toHaveBeenCalled();
    await h.runFrames();
    expect(h.asked()).toBe(1);
  });

  it('words a failure around the back end sentence when the caller asks to', async () => {
    const h = harness({
      act: async () => {
        throw 'Could not export the save: This save has no files to export.';
      },
    });
    const answer = await h.store.getState().run({ type: 'export_save', source: 's', path: '/tmp/a.zip' }, 'Exported', (reason) => `a.zip: ${reason}`);
    expect(answer).toBeUndefined();
    expect(h.notify.error).toHaveBeenCalledWith('a.zip: Could not export the save: This save has no files to export.');
  });

  it('answers the result, shows the success text and refreshes', async () => {
    const h = harness({ act: async () => ({ next: 'saves' }) });
    const answer = await h.store.getState().run({ type: 'play', repo: 'a/b' }, 'Starting');
    expect(answer).toEqual({ next: 'saves' });
    expect(h.notify.success).toHaveBeenCalledWith('Starting');
    await h.runFrames();
    expect(h.asked()).toBe(1);
  });
});

describe('sidebar folding', () => {
  it('starts folded only for a stored "1" and writes every change', () => {
    localStorage.setItem(SIDEBAR_COLLAPSED_KEY, '1');
    const store = harness().store;
    expect(store.getState().collapsed).toBe(true);
    store.getState().setCollapsed(false);
    expect(localStorage.getItem(SIDEBAR_COLLAPSED_KEY)).toBe('0');
    localStorage.setItem(SIDEBAR_COLLAPSED_KEY, 'yes');
    expect(harness().store.getState().collapsed).toBe(false);
  });

  it('reads an unreadable storage as unfolded without throwing', () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new DOMException('denied', 'SecurityError');
    });
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('denied', 'SecurityError');
    });
    expect(readSidebarCollapsed()).toBe(false);
    const store = harness().store;
    expect(() => store.getState().setCollapsed(true)).not.toThrow();
    expect(store.getState().collapsed).toBe(true);
  });
});
