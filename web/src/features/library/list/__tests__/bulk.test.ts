import { describe, expect, it } from 'vitest';
import type { BulkKind } from '@/lib/types/action';
import type { BulkView, View } from '@/lib/types/view';
import { bulkKindBlocked, bulkPosition, bulkTargets, endedAwaitingSetUp, jobBarShown, jobKey, shownJob, updateAllTargets } from '../bulk';
import { row, snapshotWith } from './fixtures';

const rows = [
  row('a/new'),
  row('a/zip-new', { kind: 'zip' }),
  row('a/installed', { installed: true }),
  row('a/updatable', { installed: true, update: 'abc' }),
  row('a/standalone', { installed: true, standalone: true }),
  row('a/down-kept', { installed: true, update: 'abc' }, { nuked: 'gone' }),
  row('a/down-gone', {}, { nuked: 'gone' }),
  row('a/local', { kind: 'local', installed: true }),
];

describe('bulkTargets', () => {
  it.each<[BulkKind, string[]]>([
    ['install', ['a/new']],
    ['update', ['a/updatable']],
    ['warm', ['a/installed', 'a/updatable', 'a/down-kept']],
    ['uninstall', ['a/installed', 'a/updatable', 'a/standalone', 'a/down-kept']],
  ])('%s', (kind, want) => {
    expect(bulkTargets(kind, rows).map((r) => r.repo)).toEqual(want);
  });
});

const bulk = (kind: string, running = true): BulkView => ({ kind, running, total: 3, done: 0, waiting: [], current: null, failed: [] });
type Ready = Pick<View, 'bulk' | 'tools' | 'files'>;
const ready: Ready = { bulk: null, tools: { ready: true, missing: [] }, files: { ...snapshotWith([]).files, ok: true } };

describe('bulkKindBlocked', () => {
  it.each<[string, Partial<Ready>, BulkKind[]]>([
    ['nothing running, all ready', {}, []],
    ['an install run: update joins it, the rest wait', { bulk: bulk('install') }, ['warm', 'uninstall']],
    ['a warm run blocks every kind', { bulk: bulk('warm') }, ['install', 'update', 'warm', 'uninstall']],
    ['a finished run blocks nothing', { bulk: bulk('uninstall', false) }, []],
    ['tools not ready block install', { tools: { ready: false, missing: ['git'] } }, ['install']],
    ['no tools record blocks nothing', { tools: null }, []],
    ['game files missing block warm', { files: { ...ready.files, ok: false } }, ['warm']],
  ])('%s', (_name, patch, want) => {
    const snap = { ...ready, ...patch };
    expect((['install', 'update', 'warm', 'uninstall'] as const).filter((kind) => bulkKindBlocked(kind, snap))).toEqual(want);
  });
});

describe('Update all', () => {
  it('needs two update targets and no run of the other family', () => {
    const one = snapshotWith([row('a/u1', { installed: true, update: 'x' }), row('a/n')]);
    expect(updateAllTargets(one)).toEqual([]);
    const two = snapshotWith([row('a/u1', { installed: true, update: 'x' })], [row('me/u2', { custom: true, installed: true, update: 'y' })]);
    expect(updateAllTargets(two).map((r) => r.repo)).toEqual(['me/u2', 'a/u1']);
    expect(updateAllTargets({ ...two, bulk: bulk('install') })).toHaveLength(2);
    expect(updateAllTargets({ ...two, bulk: bulk('uninstall') })).toEqual([]);
  });
});

describe('queue card position and the job bar', () => {
  it('never counts past the total', () => {
    const five = { ...bulk('install'), total: 5, done: 3, failed: [{ repo: 'a/x', reason: null }] };
    expect(bulkPosition(five)).toBe(5);
    expect(bulkPosition({ ...five, done: 1, failed: [] })).toBe(2);
  });

  it('hides a play, an empty stage and the dismissed key, and shows a new stage of the same job', () => {
    const job = { ...snapshotWith([]).job, repo: 'a/x', stage: 'Building', stage_kind: 'building', running: false };
    expect(jobBarShown(job, null)).toBe(true);
    expect(jobBarShown({ ...job, stage_kind: 'playing' }, null)).toBe(false);
    expect(jobBarShown({ ...job, stage: '' }, null)).toBe(false);
    const dismissed = jobKey(job);
    expect(jobBarShown(job, dismissed)).toBe(false);
    expect(jobBarShown({ ...job, stage: 'Warming up' }, dismissed)).toBe(true);
  });
});

describe('shownJob', () => {
  const ended = snapshotWith([]).job;
  const stoppedPlay = { ...ended, running: false, generation: 4, repo: 'a/p', stage: 'Stopped', stage_kind: 'stopped' };
  const updated = { ...ended, running: false, generation: 5, repo: 'a/p', stage: 'Updated', stage_kind: 'done' };
  const building = { ...ended, running: true, generation: 6, repo: 'a/q', stage: 'Building', stage_kind: 'building' };

  it.each([
    ['an update that ended after a play shows its own end', [row('a/p', { build_job: updated })], updated],
    ['a play that ended after an update shows the play', [row('a/p', { build_job: { ...updated, generation: 3 } })], stoppedPlay],
    ['a running build comes before any ended job', [row('a/p', { build_job: updated }), row('a/q', { build_job: building })], building],
    ['with no build, the main job', [row('a/p')], stoppedPlay],
  ])('%s', (_, rows, want) => {
    expect(shownJob({ ...snapshotWith(rows), job: stoppedPlay })).toEqual(want);
  });
});

describe('endedAwaitingSetUp', () => {
  const base = snapshotWith([]);
  const installed = { ...base.job, running: false, generation: 2, repo: 'a/p', stage: 'Installed: ready to play', stage_kind: 'other' };
  const withFiles = (ok: boolean, rows: ReturnType<typeof row>[]) => ({
    ...snapshotWith(rows),
    tools: { ready: true, missing: [] },
    files: { ...base.files, ok },
  });

  it.each([
    ['installed, but the game files are still missing', withFiles(false, [row('a/p', { installed: true, runnable: true })]), installed, true],
    ['installed and ready to play', withFiles(true, [row('a/p', { installed: true, runnable: true })]), installed, false],
    ['a build that needs no game files', withFiles(false, [row('a/p', { installed: true, runnable: true, standalone: true })]), installed, false],
    ['a failed job keeps its own line', withFiles(false, [row('a/p', { installed: true, runnable: true })]), { ...installed, failed: true }, false],
    ['no longer installed', withFiles(false, [row('a/p')]), installed, false],
  ])('%s', (_, snap, job, want) => {
    expect(endedAwaitingSetUp(job, snap)).toBe(want);
  });
});
