import { screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { scenarioSnapshot } from '@/dev/mock/__tests__/fixtures';
import type { Action } from '@/lib/types/action';
import type { View } from '@/lib/types/view';
import { mountPane } from '../../__tests__/pane-harness';
import type { StorageProject, StorageReport } from '../disk-report';
import { StoragePane } from '../storage-pane';

vi.mock('@/lib/toast', () => ({ toast: Object.assign(vi.fn(), { success: vi.fn(), error: vi.fn() }) }));
vi.mock('@/lib/bridge', async (original) => ({
  ...(await original<typeof import('@/lib/bridge')>()),
  pickFolder: vi.fn(async () => '/data/elsewhere'),
}));

const MB = 1024 * 1024;
const project = (slug: string, label: string, sizes: Partial<StorageProject>): StorageProject => ({
  slug,
  repo: slug.replace('_', '/'),
  label,
  sources: 0,
  builds: 0,
  previous: 0,
  cache: 0,
  saves: 0,
  ...sizes,
});

const REPORT: StorageReport = {
  total_bytes: 900 * MB,
  free_bytes: 50 * 1024 * MB,
  other_bytes: 3 * MB,
  projects: [
    project('small_one', 'Small One', { builds: 10 * MB, cache: 5 * MB }),
    project('empty_one', 'Empty One', {}),
    project('big_one', 'Big One', { sources: 100 * MB, builds: 300 * MB, previous: 200 * MB, saves: 2 * MB }),
  ],
};

function mountStorage(report: unknown, snap: View = scenarioSnapshot('platform=linux')) {
  return mountPane(<StoragePane />, snap, (action: Action) => (action.type === 'storage_scan' ? report : null));
}

const blocks = () => [...document.querySelectorAll<HTMLElement>('[data-storage-project]')];

describe('the disk-space group', () => {
  it('scans once on show and lists projects largest first, with their parts and what can be freed', async () => {
    const pane = mountStorage(REPORT);
    expect(await screen.findByText('Kelvoranth uses 900.0 MB')).toBeInTheDocument();
    expect(pane.actions().filter((action) => action.type === 'storage_scan')).toHaveLength(1);
    expect(screen.getByText('50.0 GB free on the drive. You can free 205.0 MB by clearing previous builds and shader caches.')).toBeInTheDocument();
    expect(blocks().map((block) => block.dataset.storageProject)).toEqual(['big_one', 'small_one']);
    const [big, small] = blocks() as [HTMLElement, HTMLElement];
    expect(within(big).getByText('Game 300.0 MB · Source code 100.0 MB · Previous build 200.0 MB · Saves 2.0 MB (kept)')).toBeInTheDocument();
    expect(within(big).getByRole('button', { name: 'Clear previous build (200.0 MB)' })).toBeInTheDocument();
    expect(within(big).queryByRole('button', { name: /Clear shader cache/ })).toBeNull();
    expect(within(small).getByRole('button', { name: 'Clear shader cache (5.0 MB)' })).toBeInTheDocument();
    expect(screen.getByText('Checkpoints and logs')).toBeInTheDocument();
  });

  it.each([
    [
      'only empty projects',
      { ...REPORT, projects: [project('a_b', 'A', {})] },
      ['No project is installed yet.', '50.0 GB free on the drive. Nothing to clear right now.'],
    ],
    [
      'no free space measured',
      { ...REPORT, free_bytes: null },
      ['You can free 205.0 MB by clearing previous builds and shader caches.'],
    ],
  ])('with %s', async (_name, report, lines) => {
    mountStorage(report);
    for (const line of lines) expect(await screen.findByText(line)).toBeInTheDocument();
    expect(screen.queryByText(/free on the drive\. You can/)).toBeNull();
  });

  it('clears only after a second click on the same button, then scans again', async () => {
    const user = userEvent.setup();
    const pane = mountStorage(REPORT);
    await screen.findByText('Kelvoranth uses 900.0 MB');
    const [big, small] = blocks() as [HTMLElement, HTMLElement];

    await user.click(within(small).getByRole('button', { name: 'Clear shader cache (5.0 MB)' }));
    expect(within(small).getByRole('button', { name: 'Confirm' })).toBeInTheDocument();
    await user.click(within(big).getByRole('button', { name: 'Clear previous build (200.0 MB)' }));
    expect(within(small).getByRole('button', { name: 'Clear shader cache (5.0 MB)' })).toBeInTheDocument();
    expect(screen.getAllByRole('button', { name: 'Confirm' })).toHaveLength(1);
    expect(pane.actions().map((action) => action.type)).toEqual(['storage_scan']);

    await user.click(within(big).getByRole('button', { name: 'Confirm' }));
    await waitFor(() => expect(pane.actions()).toHaveLength(3));
    expect(pane.sent[1]).toEqual({ action: { type: 'clear_previous', repo: 'big/one' }, success: 'Previous build cleared' });
    expect(pane.sent[2]?.action.type).toBe('storage_scan');
    expect(screen.queryByRole('button', { name: 'Confirm' })).toBeNull();
  });

  it('keeps the last report when a scan fails', async () => {
    const user = userEvent.setup();
    let answer: unknown = REPORT;
    mountPane(<StoragePane />, scenarioSnapshot('platform=linux'), (action) => (action.type === 'storage_scan' ? answer : null));
    await screen.findByText('Kelvoranth uses 900.0 MB');
    answer = undefined;
    await user.click(screen.getByRole('button', { name: 'Refresh' }));
    await waitFor(() => expect(screen.getByRole('button', { name: 'Refresh' })).toBeEnabled());
    expect(screen.getByText('Kelvoranth uses 900.0 MB')).toBeInTheDocument();
    expect(blocks()).toHaveLength(2);
  });
});

describe('the folder rows', () => {
  const custom = (base: View): View => ({
    ...base,
    settings: { ...base.settings, install_dir_custom: true, cache_dir_custom: true, saves_shared: true },
  });

  it('while a job runs, folder moves and clean-ups wait; opening folders and save protection do not', async () => {
    const base = custom(scenarioSnapshot('platform=linux'));
    mountStorage(REPORT, { ...base, job: { ...base.job, running: true } });
    await screen.findByText('Kelvoranth uses 900.0 MB');
    for (const button of screen.getAllByRole('button', { name: /^(Change…|Use default|One per build): / })) expect(button).toBeDisabled();
    expect(screen.getAllByRole('button', { name: /^Change…: / })).toHaveLength(3);
    for (const block of blocks()) for (const button of within(block).getAllByRole('button')) expect(button).toBeDisabled();
    for (const button of screen.getAllByRole('button', { name: /^Open folder: / })) expect(button).toBeEnabled();
    expect(screen.getAllByRole('button', { name: /^Open folder: / })).toHaveLength(3);
    expect(screen.getByRole('switch', { name: 'Save Protection' })).toBeEnabled();
  });

  it('sends each folder choice, the defaults, the open requests and save protection', async () => {
    const user = userEvent.setup();
    const snap = custom(scenarioSnapshot('platform=linux'));
    const pane = mountStorage(REPORT, snap);
    await screen.findByText('Kelvoranth uses 900.0 MB');
    const button = (action: string, row: string) => screen.getByRole('button', { name: `${action}: ${row}` });

    await user.click(button('Change…', 'Install folder'));
    await user.click(button('Use default', 'Install folder'));
    await user.click(button('Change…', 'Shader cache folder'));
    await user.click(button('Use default', 'Shader cache folder'));
    await user.click(button('Open folder', 'Shader cache folder'));
    await user.click(button('Change…', 'Saves folder'));
    await user.click(button('One per build', 'Saves folder'));
    await user.click(button('Open folder', 'Saves folder'));
    await user.click(screen.getByRole('button', { name: 'Open folder: Background pictures' }));
    await user.click(screen.getByRole('switch', { name: 'Save Protection' }));

    await waitFor(() => expect(pane.actions()).toHaveLength(11));
    expect(pane.actions().slice(1)).toEqual([
      { type: 'choose_install_dir', path: '/data/elsewhere' },
      { type: 'use_default_install_dir' },
      { type: 'choose_cache_dir', path: '/data/elsewhere' },
      { type: 'use_default_cache_dir' },
      { type: 'open', what: 'cache' },
      { type: 'choose_saves_dir', path: '/data/elsewhere' },
      { type: 'use_default_saves_dir' },
      { type: 'open', what: 'saves' },
      { type: 'open', what: 'backgrounds' },
      { type: 'set_save_protection', enabled: !snap.settings.save_protection },
    ]);
  });

  it('offers no way back to a default that is already in use', async () => {
    mountStorage(REPORT);
    await screen.findByText('Kelvoranth uses 900.0 MB');
    expect(screen.queryByRole('button', { name: /^(Use default|One per build): / })).toBeNull();
    expect(screen.getByText(/Each build keeps its own saves here/)).toBeInTheDocument();
  });
});
