import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { useStore } from '@/lib/store';
import type { ProjectRow, View } from '@/lib/types/view';
import { row, snapshotWith } from '../../list/__tests__/fixtures';
import { ProjectAvatar } from '../../list/project-avatar';
import { ActionButton } from '../action-button';
import { menuEntries } from '../menu-entries';
import { UpdateDialog } from '../update-dialog';

const run = vi.fn(async (_action: unknown): Promise<undefined> => undefined);
const open = vi.fn();

beforeEach(() => {
  run.mockReset();
  run.mockImplementation(async () => undefined);
  open.mockClear();
  useStore.setState({ run: run as never, open, screenshot: false });
});

function showButton(r: ProjectRow, patch: Partial<View> = {}) {
  const snap = { ...snapshotWith([r]), tools: { ready: true, missing: [] }, ...patch };
  snap.files = { ...snap.files, ok: true };
  act(() => useStore.setState({ snap }));
  render(<ActionButton row={r} snap={snap} onViewLog={() => undefined} />);
  return { button: screen.getByTestId('hero-action'), status: screen.getByTestId('hero-status') };
}

describe('the big button', () => {
  it('a failed update keeps Update under "Update failed", red, offers the installed build, View log and no Fix link', () => {
    const failed = { ...snapshotWith([]).job, repo: 'a/p', failed: true, stage: 'The build stopped.', stage_kind: 'update_failed' };
    const { button, status } = showButton(row('a/p', { installed: true, update: 'x', runnable: true, build_job: failed }), {
      settings: { ...snapshotWith([]).settings, skip_update_warning: true },
    });
    expect(button).toHaveTextContent('Update failed');
    expect(status.querySelector('[data-dot]')).toHaveAttribute('data-dot', 'red');
    expect(status).toHaveTextContent('The build stopped. · Play the installed build · View log');
    expect(screen.queryByRole('button', { name: 'Fix and verify' })).toBeNull();
    fireEvent.click(button);
    expect(run).toHaveBeenCalledWith({ type: 'install', repo: 'a/p' });
    // The old build is still installed: it plays without another try at the update.
    fireEvent.click(screen.getByRole('button', { name: 'Play the installed build' }));
    expect(run).toHaveBeenCalledWith(expect.objectContaining({ type: 'play', repo: 'a/p' }));
  });

  it('a ZIP project that is not installed reads Built and has no program', () => {
    const { button, status } = showButton(row('a/p', { kind: 'zip' }));
    expect(button).toHaveTextContent('Built');
    // Marked rather than disabled, so it keeps the focus; a press does nothing.
    expect(button).toHaveAttribute('aria-disabled', 'true');
    fireEvent.click(button);
    expect(run).not.toHaveBeenCalled();
    expect(status).toHaveTextContent('This workspace has no program to run');
  });

  it('a queued project offers removal from the queue', () => {
    const bulk = { kind: 'install', running: true, total: 2, done: 0, waiting: ['a/p'], current: 'b/q', failed: [] };
    const { button } = showButton(row('a/p'), { bulk });
    expect(button).toHaveTextContent('Queued');
    fireEvent.click(screen.getByRole('button', { name: 'remove from the queue' }));
    expect(run).toHaveBeenCalledWith({ type: 'unqueue', repo: 'a/p' });
  });

  it('Download asks for trust first for a listed git project', () => {
    const { button } = showButton(row('a/p'));
    fireEvent.click(button);
    expect(open).toHaveBeenCalledWith({ kind: 'trust', repo: 'a/p' });
    expect(run).not.toHaveBeenCalled();
  });
});

describe('the kind icon', () => {
  it('is light over the hero picture and follows the look in the list', () => {
    const { container, rerender } = render(<ProjectAvatar row={{ kind: 'git' }} owner={null} size={48} overArt />);
    const icon = () => container.querySelector('span[aria-hidden]');
    expect(icon()).toHaveClass('text-white');
    rerender(<ProjectAvatar row={{ kind: 'git' }} owner={null} size={24} />);
    expect(icon()).toHaveClass('text-fg-2');
  });
});

describe('project menus', () => {
  const snap = snapshotWith([]);
  const ids = (r: ProjectRow, place: 'hero' | 'row', screenshot = false) =>
    menuEntries(r, { ...snap, settings: { ...snap.settings, developer: { ...snap.settings.developer, on: true } } }, { place, screenshot }).map(
      (entry) => entry.id,
    );
  const full = row('a/p', {
    installed: true,
    update: 'x',
    playtime: '1h',
    previous_build: 'abcdef123',
    web_url: 'https://github.com/a/p',
    own_launcher: { name: 'Its Launcher', ready: false },
    custom: true,
  });

  it.each([
    [
      'hero',
      full,
      false,
      ['favorite', 'watch', 'after-marks', 'reset-fps', 'sixty', 'after-fps', 'check', 'fix', 'dev-run', 'warm', 'rollback', 'reinstall', 'folder', 'open-repo', 'copy-link', 'before-danger', 'uninstall', 'remove'],
    ],
    [
      'row',
      full,
      false,
      ['favorite', 'watch', 'after-marks', 'update', 'reset-fps', 'sixty', 'check', 'warm', 'own-launcher', 'reinstall', 'folder', 'copy-link', 'before-danger', 'uninstall', 'remove'],
    ],
    ['hero', full, true, ['favorite', 'watch', 'after-marks', 'reset-fps', 'sixty', 'after-fps', 'check', 'fix', 'dev-run', 'warm', 'rollback', 'reinstall', 'before-danger', 'uninstall', 'remove']],
    ['hero', row('a/l', { kind: 'local', installed: true, web_url: null }), false, ['favorite', 'watch', 'after-marks', 'fix', 'dev-run', 'folder']],
  ] as const)('%s menu', (place, r, screenshot, want) => {
    expect(ids(r, place, screenshot)).toEqual(want);
  });
});

describe('update warning', () => {
  it('with "Don\'t show this again" ticked turns the warning off before installing', async () => {
    const order: string[] = [];
    run.mockImplementation(async (action) => {
      order.push((action as { type: string }).type);
      return undefined;
    });
    const realOpen = useStore.getInitialState().open;
    useStore.setState({ open: realOpen, dialog: { kind: 'update', repo: 'a/p' }, snap: snapshotWith([row('a/p')]) });
    render(<UpdateDialog />);
    fireEvent.click(await screen.findByRole('checkbox', { name: "Don't show this again" }));
    fireEvent.click(screen.getByRole('button', { name: 'Update' }));
    await waitFor(() => expect(order).toEqual(['set_update_warning', 'install']));
    expect(run).toHaveBeenNthCalledWith(1, { type: 'set_update_warning', show: false });
    expect(run).toHaveBeenNthCalledWith(2, { type: 'install', repo: 'a/p' });
    expect(useStore.getState().dialog).toBeNull();
  });
});
