import { act, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { useStore } from '@/lib/store';
import type { BuildJobView, View } from '@/lib/types/view';
import { JobBar } from '../job-bar';
import { row, snapshotWith } from './fixtures';

const REPO = 'a/quastel';

function snapOf(job: Partial<BuildJobView>, filesOk: boolean, installed = true): View {
  const snap = snapshotWith([row(REPO, { installed, runnable: true })], [], {
    job: { ...snapshotWith([]).job, repo: REPO, generation: 4, failed: false, stoppable: false, ...job },
    tools: { ready: true, missing: [] },
    selected: REPO,
  });
  return { ...snap, files: { ...snap.files, ok: filesOk } };
}

function shownLine(snap: View) {
  act(() => useStore.setState({ snap, screenshot: false }));
  render(<JobBar />);
  return screen.getByTestId('job-stage');
}

describe('the job bar’s line', () => {
  afterEach(() => vi.useRealTimers());

  it.each([
    ['an install that needs the game files', snapOf({ running: false, stage: 'Installed: ready to play', stage_kind: 'installed' }, false), 'Done: set it up to play'],
    ['an install ready to play', snapOf({ running: false, stage: 'Installed: ready to play', stage_kind: 'installed' }, true), 'Installed: ready to play'],
    ['an update', snapOf({ running: false, stage: 'Updated: ready to play', stage_kind: 'updated' }, true), 'Updated: ready to play'],
  ])('after %s says the whole end, and its tooltip says the same', (_, snap, text) => {
    const line = shownLine(snap);
    expect(line).toHaveTextContent(new RegExp(`^${text}$`));
    expect(line).toHaveAttribute('title', text);
    // Wrapped, never cut to "Done: set it up to …".
    expect(line.className).not.toMatch(/\btruncate\b/);
  });

  it('counts a build’s time from the job’s own start, at the start and later on', () => {
    vi.useFakeTimers();
    const snap = snapOf({ running: true, stage: 'Building the new version', stage_kind: 'building', started_ms: Date.now() }, true);
    const line = shownLine(snap);
    expect(line).toHaveTextContent('Building · 0:00 so far');
    expect(line).toHaveAttribute('title', 'Building the new version');
    act(() => vi.advanceTimersByTime(65_000));
    expect(line).toHaveTextContent('Building · 1:05 so far');
  });

  it.each([
    ['a job the window first sees four minutes in', 4 * 60_000, 'Building · 4:00 so far'],
    ['a job that started as this window first looked', 0, 'Building · 0:00 so far'],
    // The back end's clock may be a moment ahead of the page's.
    ['a job whose start reads a moment later than the page’s clock', -800, 'Building · 0:00 so far'],
  ])('shows %s at its own time, whatever the window saw before', (_, age, text) => {
    vi.useFakeTimers();
    const line = shownLine(snapOf({ running: true, stage: 'Building', stage_kind: 'building', generation: 3, started_ms: Date.now() - 300_000 }, true));
    expect(line).toHaveTextContent('Building · 5:00 so far');
    // The next job, in the same window: its own start, not the last one's nor the window's.
    act(() => useStore.setState({ snap: snapOf({ running: true, stage: 'Building', stage_kind: 'building', generation: 4, started_ms: Date.now() - age }, true) }));
    expect(screen.getByTestId('job-stage')).toHaveTextContent(text);
  });

  it('shows no count for a step that is no build', () => {
    const line = shownLine(snapOf({ running: true, stage: 'Downloading the project', stage_kind: 'downloading' }, true));
    expect(line).toHaveTextContent(/^Downloading$/);
  });
});
