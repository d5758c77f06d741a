import { act, render, renderHook, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { StrictMode, type ReactNode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { toast } from '@/lib/toast';
import { usePaneStore } from '@/features/settings/pane-store';
import { useStore } from '@/lib/store';
import type { OfflineDrive } from '@/lib/types/view';
import { OfflineNotice } from '../offline-notice';
import { ANNOUNCED_KEY } from '../update-logic';
import { useReleaseAnnouncement } from '../use-release-announcement';
import { useWordmarkClicks } from '../use-wordmark-clicks';
import { WindowControls } from '../window-controls';

vi.mock('@/lib/toast', () => {
  const plain = vi.fn();
  return { toast: Object.assign(plain, { success: vi.fn(), error: vi.fn() }) };
});

const strict = ({ children }: { children: ReactNode }) => <StrictMode>{children}</StrictMode>;

beforeEach(() => {
  localStorage.clear();
  vi.mocked(toast).mockClear();
  vi.mocked(toast.success).mockClear();
});

describe('release announcement', () => {
  const available = (tag: string) => ({
    state: 'available', tag, error: null, restart_error: null, releases: '', self_update: true, got: 0, total: 0, limited_until: null,
  });

  it('announces each tag once, across restarts of the page, and a newer tag again', () => {
    const update = vi.fn();
    const first = renderHook(({ u }) => useReleaseAnnouncement(u, update), { initialProps: { u: available('v2.3.0') }, wrapper: strict });
    first.rerender({ u: available('v2.3.0') });
    expect(toast).toHaveBeenCalledTimes(1);
    expect(vi.mocked(toast).mock.calls[0]?.[0]).toBe('Kelvoranth v2.3.0 is out');
    expect(vi.mocked(toast).mock.calls[0]?.[1]).toMatchObject({ description: 'Update now, or later from the sidebar.', duration: 12_000 });
    expect(localStorage.getItem(ANNOUNCED_KEY)).toBe('v2.3.0');
    first.unmount();

    // The page starts again with the same release: no toast.
    const again = renderHook(({ u }) => useReleaseAnnouncement(u, update), { initialProps: { u: available('v2.3.0') } });
    expect(toast).toHaveBeenCalledTimes(1);
    again.rerender({ u: available('v2.4.0') });
    expect(toast).toHaveBeenCalledTimes(2);

    // The toast's Update button starts the update.
    const options = vi.mocked(toast).mock.calls[1]?.[1] as unknown as { action: { onClick: () => void } };
    options.action.onClick();
    expect(update).toHaveBeenCalledTimes(1);
  });

  it('says nothing for a release that is not on offer', () => {
    renderHook(() => useReleaseAnnouncement({ ...available('v2.3.0'), state: 'downloading' }, vi.fn()));
    expect(toast).not.toHaveBeenCalled();
    expect(localStorage.getItem(ANNOUNCED_KEY)).toBeNull();
  });
});

describe('brand mark clicks', () => {
  function paws(unlocked: boolean) {
    const state = { unlocked };
    return { state, api: { isUnlocked: () => state.unlocked, unlock: vi.fn(() => (state.unlocked = true)) } };
  }

  it('unlock at the seventh click with one toast; later clicks do nothing', () => {
    const { api } = paws(false);
    const { result } = renderHook(() => useWordmarkClicks(api));
    for (let i = 0; i < 6; i += 1) result.current();
    expect(api.unlock).not.toHaveBeenCalled();
    result.current();
    for (let i = 0; i < 5; i += 1) result.current();
    expect(api.unlock).toHaveBeenCalledTimes(1);
    expect(toast.success).toHaveBeenCalledTimes(1);
    expect(toast.success).toHaveBeenCalledWith('A new look is unlocked. Find it in Settings, under Appearance.');
  });

  it('count again from zero when the mark is shown anew, and never for a look already unlocked', () => {
    const locked = paws(false);
    const shown = renderHook(() => useWordmarkClicks(locked.api));
    for (let i = 0; i < 6; i += 1) shown.result.current();
    shown.unmount();
    const shownAgain = renderHook(() => useWordmarkClicks(locked.api));
    for (let i = 0; i < 6; i += 1) shownAgain.result.current();
    expect(locked.api.unlock).not.toHaveBeenCalled();

    const open = paws(true);
    const { result } = renderHook(() => useWordmarkClicks(open.api));
    for (let i = 0; i < 10; i += 1) result.current();
    expect(open.api.unlock).not.toHaveBeenCalled();
    expect(toast.success).not.toHaveBeenCalled();
  });
});

describe('offline notice', () => {
  it.each([
    {
      name: 'an install folder and the game files on two drives',
      entries: [
        { what: 'install', path: '/media/me/E/builds', drive: 'E' },
        { what: 'game', path: '/media/me/F/game', drive: 'F' },
        { what: 'saves', path: '/media/me/E/saves', drive: 'E' },
      ],
      title: 'E and F is not connected.',
      folders: 'Your install folder, game files, and saves folder are on it.',
      pane: 'storage',
    },
    {
      name: 'only the game files',
      entries: [{ what: 'game', path: '/mnt/games/q', drive: 'games' }],
      title: 'games is not connected.',
      folders: 'Your game files are on it.',
      pane: 'game',
    },
  ])('$name', async ({ entries, title, folders, pane }) => {
    useStore.setState({ view: 'library' });
    usePaneStore.setState({ active: 'general' });
    render(<OfflineNotice entries={entries as OfflineDrive[]} />);
    expect(screen.getByText(title)).toBeInTheDocument();
    expect(screen.getByText((text) => text.startsWith(folders))).toBeInTheDocument();
    await userEvent.click(screen.getByRole('button', { name: 'Change folders' }));
    expect(useStore.getState().view).toBe('settings');
    expect(usePaneStore.getState().active).toBe(pane);
  });
});

describe('window controls', () => {
  let maximised = false;
  const calls: string[] = [];

  beforeEach(() => {
    maximised = false;
    calls.length = 0;
    window.kelvoranth = {
      invoke: (command: string) => {
        calls.push(command);
        return Promise.resolve(command === 'window.is_maximized' ? maximised : null);
      },
      listen: () => () => {},
    };
  });
  afterEach(() => {
    delete window.kelvoranth;
  });

  it('read the maximised state when shown and after every resize, and send each operation', async () => {
    maximised = true;
    render(<WindowControls />);
    expect(await screen.findByRole('button', { name: 'Restore' })).toBeInTheDocument();
    maximised = false;
    await act(async () => {
      window.dispatchEvent(new Event('resize'));
    });
    expect(screen.getByRole('button', { name: 'Maximise' })).toBeInTheDocument();

    calls.length = 0;
    for (const name of ['Minimise', 'Maximise', 'Close']) await userEvent.click(screen.getByRole('button', { name }));
    expect(calls).toEqual(['window.minimize', 'window.toggle_maximize', 'window.close']);
  });

  it('are white over the library picture in every look, and follow the look elsewhere', () => {
    document.documentElement.setAttribute('data-theme', 'light');
    act(() => useStore.setState({ view: 'library' }));
    const { rerender } = render(<WindowControls />);
    const close = () => screen.getByRole('button', { name: 'Close' });
    expect(close()).toHaveClass('text-white/80');
    expect(close()).not.toHaveClass('text-fg-2');
    act(() => useStore.setState({ view: 'settings' }));
    rerender(<WindowControls />);
    expect(close()).toHaveClass('text-fg-2');
    document.documentElement.removeAttribute('data-theme');
  });
});
