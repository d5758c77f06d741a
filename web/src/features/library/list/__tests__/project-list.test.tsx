import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setLocale } from '@/i18n';
import { mergeSnapshot, takeLogCounts, useStore } from '@/lib/store';
import type { View } from '@/lib/types/view';
import { ProjectList } from '../project-list';
import { row, snapshotWith } from './fixtures';

// Every row renders its avatar once per render of its own, so avatar renders count row renders.
const avatarRenders = vi.hoisted(() => ({ owners: [] as (string | null)[] }));
vi.mock('../project-avatar', async (load) => {
  const real = await load<typeof import('../project-avatar')>();
  return {
    ProjectAvatar: (props: Parameters<typeof real.ProjectAvatar>[0]) => {
      avatarRenders.owners.push(props.owner);
      return real.ProjectAvatar(props);
    },
  };
});

const run = vi.fn(async () => undefined);

function manyRows(count: number) {
  return Array.from({ length: count }, (_, index) => row(`owner-${index}/game-${index}`, { name: `Game ${index}`, fps: 30 + (index % 40) }));
}

function show(snap: View) {
  act(() => useStore.setState({ snap }));
}

beforeEach(() => {
  run.mockClear();
  useStore.setState({ snap: null, search: '', collapsed: false, view: 'library', screenshot: false, picked: [], run });
});

describe('render cost over 120 rows', () => {
  it('renders no row for a log-only snapshot and only the changed row for a one-row change', () => {
    const first = snapshotWith(manyRows(120));
    show(first);
    render(<ProjectList />);
    expect(screen.getAllByRole('button', { name: /Game \d+/ })).toHaveLength(120);

    // Each next snapshot goes the store's way: log counts taken out, then merged into the last.
    const arrive = (change: (next: View) => void) => {
      const next = structuredClone(useStore.getState().snap!);
      change(next);
      takeLogCounts(next);
      show(mergeSnapshot(useStore.getState().snap, next));
    };
    avatarRenders.owners = [];
    arrive((next) => {
      next.job.log_lines = 400;
      next.job.stage = 'Building';
    });
    expect(avatarRenders.owners).toEqual([]);

    arrive((next) => {
      next.list.items[7]!.update = 'new';
    });
    expect(new Set(avatarRenders.owners)).toEqual(new Set(['owner-7']));
    expect(screen.getAllByText('UPDATE')).toHaveLength(1);
    // 120 whole rows in jsdom take about 10 s alone and several times that on a
    // loaded machine; the limit is only there to end a hang.
  }, 180_000);
});

describe('row clicks and the search box', () => {
  const snap = snapshotWith([row('a/git', { name: 'Git Game' }), row('a/local', { name: 'Local Game', kind: 'local' })]);

  it('Ctrl picks a git row and selects a local one', () => {
    show(snap);
    render(<ProjectList />);
    fireEvent.click(screen.getByText('Git Game'), { ctrlKey: true });
    expect(useStore.getState().picked).toEqual(['a/git']);
    expect(run).not.toHaveBeenCalled();
    fireEvent.click(screen.getByText('Local Game'), { ctrlKey: true });
    expect(useStore.getState().picked).toEqual(['a/git']);
    expect(run).toHaveBeenCalledWith({ type: 'select', repo: 'a/local' });
  });

  it('says which query matched nothing and clears it', async () => {
    show(snap);
    render(<ProjectList />);
    fireEvent.change(screen.getByRole('searchbox'), { target: { value: '  nothing ' } });
    // The note's code comes just after the list's first frame.
    expect(await screen.findByText('No project matches “nothing”.')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Clear search' }));
    expect(useStore.getState().search).toBe('');
  });

  it('shows the list error with Try again, and the skeleton while loading', () => {
    show({ ...snap, list: { status: 'error', error: 'The portal answered 503.', items: [] } });
    const view = render(<ProjectList />);
    expect(screen.getByRole('alert')).toHaveTextContent('The portal answered 503.');
    fireEvent.click(screen.getByRole('button', { name: 'Try again' }));
    expect(run).toHaveBeenCalledWith({ type: 'refresh_projects' });
    // The player's own projects stay listed under the error.
    show({ ...snap, list: { status: 'error', error: 'The portal answered 503.', items: [] }, custom: [row('me/mine', { name: 'My Game', custom: true })] });
    expect(screen.getByRole('alert')).toHaveTextContent('The portal answered 503.');
    expect(screen.getByRole('button', { name: /My Game/ })).toBeInTheDocument();
    show({ ...snap, list: { status: 'loading', error: null, items: [] } });
    expect(view.container.querySelectorAll('.animate-pulse').length).toBeGreaterThan(7);
  });
});

describe('the name sort', () => {
  afterEach(() => act(() => setLocale('en')));

  it('follows the page language, and sorts again when it changes', async () => {
    const snap = snapshotWith([row('a/csiga', { name: 'Csiga' }), row('a/cukor', { name: 'Cukor' })]);
    snap.settings.list_sort = 1;
    show(snap);
    render(<ProjectList />);
    const names = () => screen.getAllByRole('button', { name: /^(Csiga|Cukor)/ }).map((button) => button.getAttribute('data-repo'));
    expect(names()).toEqual(['a/csiga', 'a/cukor']);
    // In Hungarian "cs" is a letter of its own, after "c".
    act(() => setLocale('hu'));
    expect(names()).toEqual(['a/cukor', 'a/csiga']);
  });
});
