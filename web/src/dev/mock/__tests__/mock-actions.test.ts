import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Action } from '@/lib/types/action';
import { repoAt } from '../examples';
import { createMockBackend } from '../mock-backend';
import { NOW, paramsOf } from './fixtures';

beforeEach(() => {
  vi.useFakeTimers({ now: NOW });
});
afterEach(() => {
  vi.useRealTimers();
});

/** A mock of a scenario whose actions run their 120 ms wait on the fake clock. */
function mockOf(query = '') {
  const mock = createMockBackend(paramsOf(query));
  const act = async (action: Action) => {
    const answer = mock.act(action);
    await vi.advanceTimersByTimeAsync(120);
    return answer;
  };
  const failure = async (action: Action) => {
    const answer = mock.act(action).then(
      () => 'no failure',
      (error: Error) => error.message,
    );
    await vi.advanceTimersByTimeAsync(120);
    return answer;
  };
  return { mock, act, failure };
}

describe('scenarios', () => {
  it('starts fresh with nothing installed, tools missing, no game folder and the notice open', async () => {
    const snap = await mockOf('?state=fresh&notice=0').mock.snapshot();
    expect(snap.list.items.some((row) => row.installed)).toBe(false);
    expect(snap.tools).toEqual({ ready: false, missing: ['C++ build tools'] });
    expect(snap.files).toMatchObject({ chosen: false, ok: false });
    expect(snap.notice_accepted).toBe(false);
  });

  it.each([
    ['', 'current', null, 18_400_000],
    ['?update=limited', 'failed', NOW + 2_220_000, 18_400_000],
    ['?update=1', 'available', null, 0],
  ])('starts the updater of "%s" as %s', async (query, state, limitedUntil, total) => {
    const { updater } = await mockOf(query).mock.snapshot();
    expect(updater).toMatchObject({ state, limited_until: limitedUntil, total });
    if (state === 'failed') expect(updater.error).toContain('GitHub is limiting requests');
  });
});

describe('jobs and the bulk queue', () => {
  it('queues an install asked for while a job runs and builds it when the job ends', async () => {
    const { mock, act } = mockOf();
    await act({ type: 'install', repo: repoAt(0) });
    await act({ type: 'install', repo: repoAt(2) });
    let snap = await mock.snapshot();
    expect(snap.job.repo).toBe(repoAt(0));
    expect(snap.bulk).toMatchObject({ running: true, waiting: [repoAt(2)], total: 1 });
    await vi.advanceTimersByTimeAsync(3_200);
    snap = await mock.snapshot();
    expect(snap.list.items[0]!.installed).toBe(true);
    expect(snap.bulk?.current).toBe(repoAt(2));
    await vi.advanceTimersByTimeAsync(1_500);
    snap = await mock.snapshot();
    expect(snap.list.items[2]!.installed).toBe(true);
    expect(snap.bulk).toMatchObject({ running: false, done: 1, failed: [] });
  });

  it.each([
    ['an install', 0, 'Building (the first time takes several minutes)', 'Installed: ready to play', 'installed'],
    ['an update', 4, 'Building the new version', 'Updated: ready to play', 'updated'],
  ])('ends %s as the back end does: the job stays with its end, no longer running', async (_, index, building, end, kind) => {
    const { mock, act } = mockOf();
    const repo = repoAt(index);
    const before = (await mock.snapshot()).job.generation;
    await act({ type: 'install', repo });
    await vi.advanceTimersByTimeAsync(1_200);
    let snap = await mock.snapshot();
    expect(snap.job).toMatchObject({ repo, running: true, stage: building, stage_kind: 'building', generation: before + 1 });
    await vi.advanceTimersByTimeAsync(2_000);
    snap = await mock.snapshot();
    expect(snap.job).toMatchObject({ repo, running: false, failed: false, stage: end, stage_kind: kind, generation: before + 1 });
    expect(snap.list.items[index]).toMatchObject({ installed: true, update: null });
  });

  it('with holdbuild ends an install when the test lets it, even before its download’s time is up', async () => {
    const { mock, act } = mockOf('?holdbuild');
    await act({ type: 'install', repo: repoAt(0) });
    (globalThis as { kelvoranthMockEndBuild?: () => void }).kelvoranthMockEndBuild!();
    await vi.advanceTimersByTimeAsync(5_000);
    const snap = await mock.snapshot();
    expect(snap.job).toMatchObject({ repo: repoAt(0), running: false, stage: 'Installed: ready to play', stage_kind: 'installed' });
  });

  it('with installfail ends an install failed, its log kept, and lets the next one start', async () => {
    const { mock, act } = mockOf('?installfail');
    await act({ type: 'install', repo: repoAt(0) });
    await vi.advanceTimersByTimeAsync(3_200);
    let snap = await mock.snapshot();
    expect(snap.job).toMatchObject({ repo: repoAt(0), running: false, failed: true, stage: 'Install failed (see the log)', stage_kind: 'failed' });
    expect(snap.list.items[0]!.installed).toBe(false);
    expect((await mock.log(0, repoAt(0))).lines.at(-1)).toMatch(/could not compile/);
    await act({ type: 'install', repo: repoAt(2) });
    snap = await mock.snapshot();
    expect(snap.job).toMatchObject({ repo: repoAt(2), running: true, failed: false });
    expect(snap.bulk).toBeNull();
  });

  it.each([
    [[repoAt(0), repoAt(2), repoAt(3), repoAt(2)], 2, [repoAt(2)]],
    [[repoAt(6)], 1, []],
  ])('runs a bulk install of %j to %i done and failures %j', async (repos, done, failed) => {
    const { mock, act } = mockOf();
    await act({ type: 'start_bulk', kind: 'install', repos });
    await vi.advanceTimersByTimeAsync(1_500 * 4);
    const { bulk } = await mock.snapshot();
    expect(bulk).toMatchObject({ running: false, done, total: new Set(repos).size });
    expect(bulk!.failed.map((failure) => failure.repo)).toEqual(failed);
  });

  it('plays a save until Stop: the job reads Playing and can be stopped, then ends', async () => {
    const { mock, act } = mockOf();
    await act({ type: 'start_with_save', repo: repoAt(1), choice: { kind: 'continue' } });
    expect((await mock.snapshot()).job).toMatchObject({ repo: repoAt(1), running: true, stage_kind: 'playing', stoppable: true });
    await act({ type: 'stop' });
    expect((await mock.snapshot()).job).toMatchObject({ running: false, stoppable: false, stage: '' });
  });

  it('refuses to move or drop a project that is not waiting', async () => {
    const { failure } = mockOf('?queue');
    expect(await failure({ type: 'unqueue', repo: repoAt(9) })).toBe('It is not waiting in the queue.');
    expect(await failure({ type: 'move_queued', repo: repoAt(0), up: true })).toBe('It is not waiting in the queue.');
    expect(await failure({ type: 'move_queued', repo: repoAt(5), up: false })).toBe('no failure');
  });
});

describe('settings actions', () => {
  it.each([
    [{ control: 'a', key: 27 }, 'Menu already uses that key.'],
    [{ control: 'a', key: 0 }, 'That key cannot be used for a controller control.'],
    [{ control: 'a', key: 160 }, 'That key cannot be used for a controller control.'],
    [{ control: 'z', key: 50 }, 'There is no controller control z.'],
    [{ control: 'a', key: 50 }, 'no failure'],
  ])('sets the controller key %j: %s', async (args, want) => {
    expect(await mockOf().failure({ type: 'set_controller_key', ...args })).toBe(want);
  });

  it('adds, switches and removes mod files by the folder’s rules', async () => {
    const { mock, act, failure } = mockOf();
    expect(await act({ type: 'mod_add', path: 'C:\\Downloads\\New-Mod.DLL' })).toBe('New-Mod.DLL');
    expect(await failure({ type: 'mod_add', path: '/tmp/new-mod.dll' })).toBe(
      'A mod named new-mod.dll is already in the mods folder.',
    );
    expect(await failure({ type: 'mod_add', path: '/tmp/.dll' })).toBe('.dll is not the name of a mod DLL.');
    expect(await failure({ type: 'mod_set_on', entry: 'example-overlay.dll', on: true })).toBe('no failure');
    expect(await failure({ type: 'mod_set_on', entry: 'example-fps-counter.dll.off', on: true })).toBe('no failure');
    expect(await failure({ type: 'mod_add', path: 'Example-FPS-Counter.dll' })).toBe(
      'A mod named Example-FPS-Counter.dll is already in the mods folder.',
    );
    const mods = (await mock.snapshot()).settings.mods!.items;
    expect(mods.map((mod) => [mod.file, mod.on])).toEqual([
      ['New-Mod.DLL', true],
      ['example-fps-counter.dll', true],
      ['example-overlay.dll', true],
    ]);
    expect(await failure({ type: 'mod_remove', entry: 'missing.dll' })).toBe('The mod missing.dll is not in the mods folder.');
  });

  it('stores only proper branch names, trimmed', async () => {
    const { mock, act, failure } = mockOf();
    await act({ type: 'set_project_branch', repo: repoAt(0), value: '  feature/shadows  ' });
    expect((await mock.snapshot()).list.items[0]).toMatchObject({ branch: 'feature/shadows', branch_chosen: true });
    for (const value of ['-x', 'a..b', 'a b'])
      expect(await failure({ type: 'set_project_branch', repo: repoAt(0), value })).toBe('That is not a branch name.');
  });
});

describe('answers', () => {
  it('shares an older session without its log even when a log was asked for', async () => {
    const { mock, act } = mockOf();
    const sessions = (await mock.snapshot()).list.items[1]!.sessions;
    const newest = (await act({ type: 'bench_share', repo: repoAt(1), at: sessions.at(-1)!.at, log: true })) as {
      log_ready: boolean;
      payload: string;
    };
    const older = (await act({ type: 'bench_share', repo: repoAt(1), at: sessions.at(-2)!.at, log: true })) as typeof newest;
    expect([newest.log_ready, JSON.parse(newest.payload).log]).toEqual([true, true]);
    expect([older.log_ready, JSON.parse(older.payload).log]).toEqual([false, false]);
  });

  it('answers values without telling subscribers and tells them after plain actions', async () => {
    const { mock, act } = mockOf();
    const changed = vi.fn();
    mock.onChange(changed);
    expect(await act({ type: 'play', repo: repoAt(1) })).toEqual({ next: 'saves' });
    expect(changed).not.toHaveBeenCalled();
    expect(await act({ type: 'accept_notice' })).toBeNull();
    expect(changed).toHaveBeenCalledTimes(1);
  });
});

describe('the launcher update', () => {
  it.each([
    ['?update=1', 'downloaded'],
    ['?update=fail', 'failed'],
  ])('downloads in scenario %s and ends %s', async (query, end) => {
    const { mock, act } = mockOf(query);
    vi.spyOn(Math, 'random').mockReturnValue(0.5);
    await act({ type: 'update_now' });
    expect((await mock.snapshot()).updater).toMatchObject({ state: 'downloading', got: 0, total: 0 });
    await vi.advanceTimersByTimeAsync(140 * 200);
    const { updater } = await mock.snapshot();
    expect(updater.state).toBe(end);
    if (end === 'failed') expect(updater.got).toBeGreaterThan(updater.total / 2);
    else expect(updater.got).toBe(updater.total);
  });
});
