import { act, renderHook } from '@testing-library/react';
import { StrictMode, type ReactNode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Action } from '@/lib/types/action';
import type { UpdaterView } from '@/lib/types/view';
import { RESTART_DELAY_MS, useUpdaterFlow } from '../use-updater-flow';

function updater(state: string): UpdaterView {
  return { state, tag: 'v2.3.0', error: null, restart_error: null, releases: '', self_update: true, got: 0, total: 0, limited_until: null };
}

// Strict mode runs every effect twice on mount: a flow that sends twice there sends twice for real.
const strict = ({ children }: { children: ReactNode }) => <StrictMode>{children}</StrictMode>;

function setUp(state: string, answer: (action: Action) => Promise<unknown> = () => Promise.resolve(null)) {
  const sent: string[] = [];
  const send = vi.fn((action: Action) => {
    sent.push(action.type);
    return answer(action);
  });
  const view = renderHook(({ u }) => useUpdaterFlow(u, send), { initialProps: { u: updater(state) }, wrapper: strict });
  return { sent, view };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('the updater window', () => {
  it('starts the download once, however often it renders', async () => {
    const { sent, view } = setUp('available');
    view.rerender({ u: updater('available') });
    await act(async () => {});
    expect(sent).toEqual(['update_now']);
    view.rerender({ u: updater('downloading') });
    view.rerender({ u: updater('available') });
    expect(sent).toEqual(['update_now']);
  });

  it('asks for the restart once, 900 ms after the download is complete', async () => {
    const { sent, view } = setUp('downloaded');
    await act(async () => vi.advanceTimersByTime(RESTART_DELAY_MS - 1));
    expect(sent).toEqual([]);
    // A new snapshot with the same state does not start the wait again.
    view.rerender({ u: updater('downloaded') });
    await act(async () => vi.advanceTimersByTime(1));
    expect(sent).toEqual(['restart_to_update']);
    expect(view.result.current.info).toEqual({ phase: 'restarting' });
    await act(async () => vi.advanceTimersByTime(10 * RESTART_DELAY_MS));
    view.rerender({ u: updater('downloaded') });
    expect(sent).toEqual(['restart_to_update']);
  });

  it('drops the wait when the download is no longer complete', async () => {
    const { sent, view } = setUp('downloaded');
    await act(async () => vi.advanceTimersByTime(RESTART_DELAY_MS / 2));
    view.rerender({ u: updater('downloading') });
    await act(async () => vi.advanceTimersByTime(RESTART_DELAY_MS));
    expect(sent).toEqual([]);
  });

  it('shows a failed restart and Try again does not check for updates', async () => {
    const { sent, view } = setUp('downloaded', (a) =>
      a.type === 'restart_to_update' ? Promise.reject(new Error('The new version could not start.')) : Promise.resolve(null),
    );
    await act(async () => vi.advanceTimersByTime(RESTART_DELAY_MS));
    expect(view.result.current.info).toEqual({ phase: 'error', detail: { kind: 'text', text: 'The new version could not start.' } });
    act(() => view.result.current.retry());
    expect(sent).toEqual(['restart_to_update']);
    expect(view.result.current.info).toEqual({ phase: 'installing' });
  });

  it('when already up to date, Try again checks again and Not now leaves', async () => {
    const { sent, view } = setUp('current', (a) =>
      a.type === 'leave_update' ? Promise.reject(new Error('ignored')) : Promise.resolve(null),
    );
    expect(view.result.current.info).toEqual({ phase: 'error', detail: { kind: 'current' } });
    act(() => view.result.current.retry());
    await act(async () => view.result.current.notNow());
    expect(sent).toEqual(['check_update', 'leave_update']);
    expect(view.result.current.info).toEqual({ phase: 'error', detail: { kind: 'current' } });
  });

  it('a refused start becomes the error text; Try again may start it again', async () => {
    let refuse = true;
    const { sent, view } = setUp('available', () => (refuse ? Promise.reject(new Error('Busy.')) : Promise.resolve(null)));
    await act(async () => {});
    expect(view.result.current.info).toEqual({ phase: 'error', detail: { kind: 'text', text: 'Busy.' } });
    refuse = false;
    await act(async () => view.result.current.retry());
    expect(sent).toEqual(['update_now', 'update_now']);
    expect(view.result.current.info).toEqual({ phase: 'preparing' });
  });
});
