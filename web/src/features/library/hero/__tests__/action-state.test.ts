import { describe, expect, it } from 'vitest';
import type { BuildJobView, ProjectRow, View } from '@/lib/types/view';
import { row, snapshotWith } from '../../list/__tests__/fixtures';
import { actionState, buttonLook, downloadNeedsTrust, projectJob } from '../action-state';

const idle = snapshotWith([]).job;
const job = (patch: Partial<BuildJobView>): BuildJobView => ({ ...idle, running: true, stage: 'Building', stage_kind: 'building', ...patch });
const other = row('b/other', { name: 'Other Game' });

function stateOf(r: ProjectRow, patch: Partial<View> = {}) {
  const snap = snapshotWith([r, other], [], { tools: { ready: true, missing: [] }, ...patch });
  snap.files = { ...snap.files, ok: patch.files?.ok ?? true };
  return actionState(r, snap);
}

describe('actionState', () => {
  const installed = row('a/p', { installed: true, runnable: true });
  it.each<[string, ProjectRow, Partial<View>, ReturnType<typeof actionState>]>([
    ['own build running', row('a/p', { build_job: job({ repo: 'a/p' }) }), {}, { kind: 'busy', label: 'Building' }],
    ['queued even while another plays', installed, { bulk: { kind: 'install', running: true, total: 2, done: 0, waiting: ['a/p'], current: null, failed: [] }, job: job({ repo: 'b/other', stage_kind: 'playing' }) }, { kind: 'queued' }],
    ['playing, stoppable', installed, { job: job({ repo: 'a/p', stage_kind: 'playing', stoppable: true }) }, { kind: 'stop' }],
    ['main job for this project', installed, { job: job({ repo: 'a/p', stage: 'Fetching', stage_kind: 'downloading' }) }, { kind: 'busy', label: 'Downloading' }],
    ['another project runs', installed, { job: job({ repo: 'b/other' }) }, { kind: 'waiting', other: 'Other Game' }],
    ['a job of a repo not listed', installed, { job: job({ repo: 'gone/away' }) }, { kind: 'waiting', other: null }],
    ['an update', row('a/p', { installed: true, update: 'x', runnable: true }), { active_builds: 2 }, { kind: 'update' }],
    ['other builds running', installed, { active_builds: 1 }, { kind: 'waiting', other: null }],
    ['no game files', installed, { files: { ok: false } as View['files'] }, { kind: 'setup', reason: 'files', tools: '' }],
    ['standalone needs no game files', row('a/p', { installed: true, runnable: true, standalone: true }), { files: { ok: false } as View['files'] }, { kind: 'play' }],
    ['ready', installed, {}, { kind: 'play' }],
    ['installed, nothing to run', row('a/p', { installed: true, runnable: false }), {}, { kind: 'nothing' }],
    ['tools missing', row('a/p'), { tools: { ready: false, missing: ['Git', 'Rust'] } }, { kind: 'setup', reason: 'tools', tools: 'Git and Rust' }],
    ['no tools record', row('a/p'), { tools: null }, { kind: 'install' }],
    ['a ZIP project, not installed', row('a/p', { kind: 'zip' }), {}, { kind: 'nothing' }],
    ['a local project, not installed', row('a/p', { kind: 'local' }), {}, { kind: 'nothing' }],
  ])('%s', (_name, r, patch, want) => {
    expect(stateOf(r, patch)).toEqual(want);
  });
});

describe('buttonLook', () => {
  const failed = job({ running: false, failed: true, stage: 'The build failed.', stage_kind: 'update_failed' });
  it.each([
    // A failed update keeps its action under the failed label, offers no Fix link, and still the installed build.
    [{ kind: 'update' } as const, failed, { failedLabel: 'Update failed', dot: 'red', enabled: true, failedStage: 'The build failed.', offersFix: false, offersPlay: true }],
    [{ kind: 'play' } as const, { ...failed, stage_kind: 'failed' }, { failedLabel: 'Failed', dot: 'red', enabled: true, failedStage: 'The build failed.', offersFix: true, offersPlay: false }],
    // Queued ignores the failure altogether; busy keeps its own label.
    [{ kind: 'queued' } as const, failed, { failedLabel: null, dot: 'grey', enabled: false, failedStage: null, offersFix: false, offersPlay: false }],
    [{ kind: 'busy', label: 'Building' } as const, failed, { failedLabel: null, dot: 'red', enabled: false, failedStage: 'The build failed.', offersFix: false, offersPlay: false }],
    [{ kind: 'install' } as const, null, { failedLabel: null, dot: 'grey', enabled: true, failedStage: null, offersFix: false, offersPlay: false }],
    [{ kind: 'waiting', other: null } as const, null, { failedLabel: null, dot: 'amber', enabled: false, failedStage: null, offersFix: false, offersPlay: false }],
    [{ kind: 'stop' } as const, null, { failedLabel: null, dot: 'green', enabled: true, failedStage: null, offersFix: false, offersPlay: false }],
    [{ kind: 'nothing' } as const, null, { failedLabel: null, dot: 'grey', enabled: false, failedStage: null, offersFix: false, offersPlay: false }],
  ])('%j', (state, j, want) => {
    expect(buttonLook(state, j)).toEqual(want);
  });

  it('takes the row’s own build before the main job, and the main job only for its repo', () => {
    const own = job({ repo: 'a/p' });
    expect(projectJob(row('a/p', { build_job: own }), { job: job({ repo: 'a/p', stage: 'x' }) })).toBe(own);
    expect(projectJob(row('a/p'), { job: job({ repo: 'b/q' }) })).toBeNull();
  });
});

describe('Download trust', () => {
  it.each([
    ['a listed git project not trusted asks', row('a/p'), [], true],
    ['a trusted one installs', row('a/p'), ['a/p'], false],
    ['an installed one installs', row('a/p', { installed: true }), [], false],
    ['a custom one installs', row('a/p', { custom: true }), [], false],
    ['a ZIP project installs', row('a/p', { kind: 'zip' }), [], false],
  ])('%s', (_name, r, trusted, want) => {
    expect(downloadNeedsTrust(r, trusted)).toBe(want);
  });
});
