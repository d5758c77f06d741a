import { act, render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { useStore } from '@/lib/store';
import type { BuildJobView, View } from '@/lib/types/view';
import { JobAnnouncer } from '../job-announcer';
import { row, snapshotWith } from './fixtures';

const REPO = 'a/quastel';

const snapOf = (job: Partial<BuildJobView>): View =>
  snapshotWith([row(REPO, { installed: false })], [], {
    job: { ...snapshotWith([]).job, repo: REPO, generation: 4, failed: false, stoppable: true, running: true, ...job },
    tools: { ready: true, missing: [] },
    selected: REPO,
  });

/** Renders the region before the first snapshot, then shows each snapshot in turn; answers what the region said after each. */
function heard(snaps: View[]): string[] {
  render(<JobAnnouncer />);
  const region = screen.getByRole('status');
  const said = [region.textContent ?? ''];
  for (const snap of snaps) {
    act(() => useStore.setState({ snap, screenshot: false }));
    said.push(region.textContent ?? '');
  }
  return said;
}

describe('the job’s status region', () => {
  it('is there before any job and tells each step once and the end, not the step’s changing text', () => {
    const said = heard([
      snapOf({ stage: 'Downloading the project', stage_kind: 'downloading' }),
      snapOf({ stage: 'Downloading the project (40 %)', stage_kind: 'downloading' }),
      snapOf({ stage: 'Building (the first time takes several minutes)', stage_kind: 'building' }),
      snapOf({ stage: 'Install failed (see the log)', stage_kind: 'failed', running: false, failed: true }),
    ]);
    expect(said).toEqual(['', 'quastel: Downloading the project', 'quastel: Downloading the project', 'quastel: Building (the first time takes several minutes)', 'quastel: Install failed (see the log)']);
  });

  it('tells an end that needs a set-up as the job bar does', () => {
    const done = snapOf({ stage: 'Installed: ready to play', stage_kind: 'installed', running: false });
    const awaiting = { ...done, list: { ...done.list, items: [row(REPO, { installed: true, runnable: true })] }, files: { ...done.files, ok: false } };
    expect(heard([snapOf({ stage: 'Building', stage_kind: 'building' }), awaiting]).at(-1)).toBe('quastel: Done: set it up to play');
  });

  it('tells nothing of a job that had ended before the page saw it run', () => {
    expect(heard([snapOf({ stage: 'Installed: ready to play', stage_kind: 'installed', running: false })])).toEqual(['', '']);
  });
});
