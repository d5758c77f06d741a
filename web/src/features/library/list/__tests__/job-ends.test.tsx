import { act, render, screen, waitFor, within } from '@testing-library/react';
import { Toaster } from '@/lib/toast';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { useStore } from '@/lib/store';
import type { BuildJobView, ProjectRow, View } from '@/lib/types/view';
import { JobEndToasts } from '../job-end-toasts';
import { jobEnds, type RunningJob } from '../job-ends';
import { row, snapshotWith } from './fixtures';

const REPO = 'a/quastel';

function job(patch: Partial<BuildJobView>): BuildJobView {
  return { ...snapshotWith([]).job, repo: REPO, generation: 7, failed: false, stoppable: false, ...patch };
}
const building = job({ running: true, stage: 'Building (the first time takes several minutes)', stage_kind: 'building' });
const installed = job({ running: false, stage: 'Installed: ready to play', stage_kind: 'installed' });

/** A snapshot with one project and the main job; the game files found unless told otherwise. */
function snapOf(main: BuildJobView, rowPatch: Partial<ProjectRow> = {}, filesOk = true): View {
  const snap = snapshotWith([row(REPO, { runnable: true, ...rowPatch })], [], { job: main, tools: { ready: true, missing: [] } });
  return { ...snap, files: { ...snap.files, ok: filesOk } };
}

describe('the ends of installs and updates', () => {
  const built = (wasInstalled: boolean): RunningJob => ({ builds: true, wasInstalled });
  const running = new Map([[`${REPO}|7`, built(false)]]);
  const updating = new Map([[`${REPO}|7`, built(true)]]);

  it.each([
    ['an install that can be played', running, snapOf(installed, { installed: true }), 'installed', 'play'],
    ['an install that needs the game files', running, snapOf(installed, { installed: true }, false), 'installed', 'set_up'],
    ['an update', updating, snapOf(job({ stage: 'Updated: ready to play', stage_kind: 'updated' }), { installed: true }), 'updated', 'play'],
    ['a failed install', running, snapOf(job({ failed: true, stage: 'Install failed (see the log)', stage_kind: 'failed' })), 'install_failed', 'none'],
    [
      'a failed update',
      updating,
      snapOf(job({ failed: true, stage: 'Update failed: the old version is still installed (see the log)', stage_kind: 'update_failed' }), { installed: true }),
      'update_failed',
      'none',
    ],
  ])('tells of %s with its sentence and the hero’s next step', (_, before, snap, kind, next) => {
    const { ends, running: after } = jobEnds(before, snap);
    expect(ends.map((end) => ({ kind: end.kind, repo: end.row.repo, stage: end.stage, next: end.next }))).toEqual([
      { kind, repo: REPO, stage: snap.job.stage, next },
    ]);
    expect(after.size).toBe(0);
  });

  it.each([
    ['an end the page never saw running (an old snapshot after a reload)', new Map<string, RunningJob>(), snapOf(installed, { installed: true })],
    ['another job’s end', new Map([[`${REPO}|6`, built(false)]]), snapOf(installed, { installed: true })],
    ['a play’s end', running, snapOf(job({ stage: 'Game closed', stage_kind: 'other' }), { installed: true })],
    ['a failed play', new Map([[`${REPO}|7`, { builds: false, wasInstalled: true }]]), snapOf(job({ failed: true, stage: 'Failed', stage_kind: 'failed' }), { installed: true })],
    ['a failed uninstall seen only uninstalling', new Map([[`${REPO}|7`, { builds: false, wasInstalled: false }]]), snapOf(job({ failed: true, stage: 'Failed', stage_kind: 'failed' }))],
    ['a job still running', running, snapOf(building)],
  ])('tells nothing of %s', (_, before, snap) => {
    expect(jobEnds(before, snap).ends).toEqual([]);
  });

  it('follows a project’s own build as well as the main job, once', () => {
    const own = job({ generation: 3, running: true, stage: 'Building the new version', stage_kind: 'building' });
    const first = jobEnds(new Map(), snapOf(job({ generation: 2, stage: '', stage_kind: 'none' }), { installed: true, build_job: own }));
    expect([...first.running]).toEqual([[`${REPO}|3`, { builds: true, wasInstalled: true }]]);
    const ended = { ...own, running: false, stage: 'Updated: ready to play', stage_kind: 'updated' };
    const second = jobEnds(first.running, snapOf(job({ generation: 2, stage: '', stage_kind: 'none' }), { installed: true, build_job: ended }));
    expect(second.ends.map((end) => end.kind)).toEqual(['updated']);
    expect(jobEnds(second.running, snapOf(job({ generation: 2, stage: '', stage_kind: 'none' }), { installed: true, build_job: ended })).ends).toEqual([]);
  });
});

describe('the end notice', () => {
  const run = vi.fn(async (_action: unknown): Promise<undefined> => undefined);
  const open = vi.fn();

  beforeEach(() => {
    run.mockClear();
    open.mockClear();
    useStore.setState({ run: run as never, open, screenshot: false, snap: null });
  });

  const toasts = () => screen.queryAllByRole('listitem').filter((item) => item.hasAttribute('data-sonner-toast'));

  it('shows once when the install ends, with Play, and not again for the same snapshot', async () => {
    render(
      <>
        <Toaster />
        <JobEndToasts />
      </>,
    );
    act(() => useStore.setState({ snap: snapOf(building) }));
    expect(toasts()).toHaveLength(0);
    const ended = snapOf(installed, { installed: true });
    act(() => useStore.setState({ snap: ended }));
    const toast = await screen.findByText('quastel is installed');
    expect(screen.getByText('Ready to play.')).toBeInTheDocument();
    act(() => useStore.setState({ snap: { ...ended } }));
    expect(toasts()).toHaveLength(1);
    const item = toast.closest('[data-sonner-toast]') as HTMLElement;
    act(() => within(item).getByRole('button', { name: 'Play' }).click());
    expect(run).toHaveBeenCalledWith(expect.objectContaining({ type: 'play', repo: REPO }));
    // The toast leaves a moment after its button: a test that ends before then leaves the
    // toasts' timer to fire once the page is gone.
    await waitFor(() => expect(item).not.toBeInTheDocument());
  });

  it('after a failed update shows the back end’s sentence and opens the log', async () => {
    render(
      <>
        <Toaster />
        <JobEndToasts />
      </>,
    );
    act(() => useStore.setState({ snap: snapOf(building, { installed: true }) }));
    const sentence = 'Update failed: the old version is still installed (see the log)';
    act(() => useStore.setState({ snap: snapOf(job({ failed: true, stage: sentence, stage_kind: 'update_failed' }), { installed: true }) }));
    const toast = await screen.findByText('quastel could not be updated');
    expect(screen.getByText(sentence)).toBeInTheDocument();
    const item = toast.closest('[data-sonner-toast]') as HTMLElement;
    act(() => screen.getByRole('button', { name: 'Build log' }).click());
    expect(useStore.getState().view).toBe('library');
    await waitFor(() => expect(item).not.toBeInTheDocument());
  });

  it('shows nothing for an end already in the first snapshot', async () => {
    useStore.setState({ snap: snapOf(installed, { installed: true }) });
    render(
      <>
        <Toaster />
        <JobEndToasts />
      </>,
    );
    await act(async () => new Promise((resolve) => setTimeout(resolve, 0)));
    expect(screen.queryByText('quastel is installed')).toBeNull();
  });
});
