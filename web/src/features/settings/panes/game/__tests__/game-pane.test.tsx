import { act, fireEvent, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { scenarioSnapshot } from '@/dev/mock/__tests__/fixtures';
import { useStore } from '@/lib/store';
import type { FilesView, View } from '@/lib/types/view';
import { mountPane } from '../../__tests__/pane-harness';
import { GamePane } from '../game-pane';

vi.mock('@/lib/bridge', async (original) => ({
  ...(await original<typeof import('@/lib/bridge')>()),
  pickFolder: vi.fn(async () => '/games/picked'),
}));

const linux = () => scenarioSnapshot('platform=linux');
/** A new snapshot, as the store's refresh would bring it. */
const setSnap = (snap: View) => useStore.setState({ snap });
const withFiles = (snap: View, files: Partial<FilesView>): View => ({ ...snap, files: { ...snap.files, ...files } });

afterEach(() => {
  vi.useRealTimers();
});

describe('the game folder', () => {
  it('sends one set_game_dir 600 ms after the last key, with the text as typed', () => {
    vi.useFakeTimers();
    const pane = mountPane(<GamePane />, { ...linux(), settings: { ...linux().settings, game_dir: '' } });
    const field = screen.getByRole('textbox', { name: 'Game folder' });
    let typed = '';
    for (const key of '/games/q') {
      typed += key;
      fireEvent.change(field, { target: { value: typed } });
      act(() => vi.advanceTimersByTime(300));
    }
    expect(pane.actions()).toEqual([]);
    act(() => vi.advanceTimersByTime(299));
    expect(pane.actions()).toEqual([]);
    act(() => vi.advanceTimersByTime(1));
    expect(pane.actions()).toEqual([{ type: 'set_game_dir', path: '/games/q' }]);
    act(() => vi.advanceTimersByTime(5_000));
    expect(pane.actions()).toHaveLength(1);
  });

  it('keeps what is being typed when a snapshot arrives meanwhile, and drops it unsent when the pane goes', () => {
    vi.useFakeTimers();
    const pane = mountPane(<GamePane />, linux());
    const field = screen.getByRole('textbox', { name: 'Game folder' });
    fireEvent.change(field, { target: { value: '/half' } });
    act(() => {
      const snap = linux();
      setSnap({ ...snap, settings: { ...snap.settings, game_dir: '/from/the/back/end' } });
    });
    expect(field).toHaveValue('/half');
    pane.unmount();
    act(() => vi.advanceTimersByTime(1_000));
    expect(pane.actions()).toEqual([]);
  });

  it('sends the chosen folder at once, and Find searches until the snapshot says it is done', async () => {
    const user = userEvent.setup();
    const notFound = 'The game was not found on any drive. Choose its folder with Browse.';
    const pane = mountPane(<GamePane />, withFiles(linux(), { find_error: notFound }));
    // The back end's sentence names the button the pane has.
    expect(screen.getByText(notFound)).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: 'Browse…' }));
    await user.click(screen.getByRole('button', { name: 'Find' }));
    expect(pane.actions()).toEqual([{ type: 'set_game_dir', path: '/games/picked' }, { type: 'find_game_files' }]);

    act(() => setSnap(withFiles(linux(), { searching: true })));
    expect(screen.getByRole('button', { name: 'Searching' })).toHaveAttribute('aria-disabled', 'true');
  });

  it.each([
    ['no folder', { chosen: false }, 'No folder chosen'],
    ['all found', { chosen: true, ok: true }, 'All game files found'],
    ['an unplugged drive before an empty folder', { chosen: true, ok: false, unplugged: true, empty: true }, 'The drive with your game files is not connected'],
    ['an empty folder', { chosen: true, ok: false, empty: true }, 'This folder is empty'],
    ['two missing files', { chosen: true, ok: false, missing: ['game_zoridivt_master.exe', 'data.pak'] }, 'Missing game_zoridivt_master.exe, data.pak'],
  ])('shows %s', (_name, files, text) => {
    mountPane(<GamePane />, withFiles(linux(), files));
    expect(screen.getByText((_content, element) => element?.tagName === 'P' && element.textContent === text)).toBeInTheDocument();
  });

  it('shows a failed search under the status', () => {
    mountPane(<GamePane />, withFiles(linux(), { find_error: 'The search could not read D:.' }));
    expect(screen.getByText('The search could not read D:.')).toBeInTheDocument();
  });
});

describe('the build tools', () => {
  it.each([
    ['windows', 'Installs with winget; Windows asks for permission.'],
    ['macos', 'Installs the Xcode Command Line Tools and Rust (rustup); macOS asks for permission.'],
    ['linux', "Sets up Rust with rustup, the system's own when it has one. Git and a C compiler come from the system's package manager."],
  ])('on %s, missing tools are listed with their install hint and button', async (platform, hint) => {
    const user = userEvent.setup();
    const snap = scenarioSnapshot(`platform=${platform}`);
    const pane = mountPane(<GamePane />, { ...snap, tools: { ready: false, missing: ['Git', 'Rust'] } });
    expect(screen.getByText('Missing Git and Rust')).toBeInTheDocument();
    expect(screen.getByText(hint)).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: 'Install missing tools' }));
    expect(pane.actions()).toContainEqual({ type: 'install_tools' });
  });

  it('shows Checking… and no button while unknown, and no button once ready', () => {
    const pane = mountPane(<GamePane />, { ...linux(), tools: null });
    expect(screen.getByText('Checking…')).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Install missing tools' })).toBeNull();
    act(() => setSnap({ ...linux(), tools: { ready: true, missing: [] } }));
    expect(screen.getByText('Git, Rust and the C++ build tools are ready')).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Install missing tools' })).toBeNull();
    pane.unmount();
  });

  it('cannot install while a build runs', () => {
    const snap = linux();
    mountPane(<GamePane />, { ...snap, active_builds: 1, tools: { ready: false, missing: ['Git'] } });
    expect(screen.getByRole('button', { name: 'Install missing tools' })).toBeDisabled();
  });
});
