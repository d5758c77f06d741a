import { act, renderHook } from '@testing-library/react';
import { toast } from '@/lib/toast';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useStore } from '@/lib/store';
import type { Action } from '@/lib/types/action';
import { row, snapshotWith } from '../../list/__tests__/fixtures';
import { useAutoplay } from '../autoplay';

vi.mock('@/lib/toast', () => {
  const plain = vi.fn();
  return { toast: Object.assign(plain, { success: vi.fn(), error: vi.fn(), dismiss: vi.fn() }) };
});

const sent: Action[] = [];
const run = vi.fn(async (action: Action) => {
  sent.push(action);
  return action.type === 'play' ? { next: 'done' } : null;
});

type ToastOptions = { action: { onClick(): void }; onDismiss(): void };
const lastOptions = () => vi.mocked(toast).mock.calls.at(-1)![1] as unknown as ToastOptions;
const shownTexts = () => vi.mocked(toast).mock.calls.map((call) => call[0]);

beforeEach(() => {
  vi.useFakeTimers();
  sent.length = 0;
  vi.mocked(toast).mockClear();
  useStore.setState({ snap: { ...snapshotWith([row('a/game', { name: 'The Game' })]), autoplay: 'a/game' }, run: run as never });
});

afterEach(() => vi.useRealTimers());

describe('autoplay countdown', () => {
  it('counts 5 to 1 once a second, then cancels autoplay and plays', async () => {
    renderHook(() => useAutoplay());
    await act(async () => {
      await vi.advanceTimersByTimeAsync(5_000);
    });
    expect(shownTexts()).toEqual([1, 2, 3, 4, 5].reverse().map((n) => `Starting The Game in ${n} s`).concat('Starting…'));
    expect(sent).toEqual([{ type: 'cancel_autoplay' }, { type: 'play', repo: 'a/game' }]);
    expect(toast.dismiss).toHaveBeenCalledWith('autoplay:a/game');
  });

  it.each([
    ['Cancel', (o: ToastOptions) => o.action.onClick()],
    ['closing the toast', (o: ToastOptions) => o.onDismiss()],
  ])('%s ends it without playing', async (_name, stop) => {
    renderHook(() => useAutoplay());
    await act(async () => {
      await vi.advanceTimersByTimeAsync(2_000);
      stop(lastOptions());
      await vi.advanceTimersByTimeAsync(10_000);
    });
    expect(sent).toEqual([{ type: 'cancel_autoplay' }]);
  });

  it('stops silently when autoplay goes or the screen leaves', async () => {
    const hook = renderHook(() => useAutoplay());
    await act(async () => {
      await vi.advanceTimersByTimeAsync(1_000);
      useStore.setState({ snap: { ...useStore.getState().snap!, autoplay: null } });
      await vi.advanceTimersByTimeAsync(10_000);
    });
    hook.unmount();
    expect(sent).toEqual([]);
  });
});
