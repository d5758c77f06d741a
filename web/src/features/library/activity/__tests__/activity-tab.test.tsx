import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { scenarioSnapshot } from '@/dev/mock/__tests__/fixtures';
import { useStore } from '@/lib/store';
import type { Action } from '@/lib/types/action';
import type { BuildJobView, LogReply, ProjectRow, View } from '@/lib/types/view';
import { ActivityTab } from '../index';
import type { ProblemReport } from '../report-operations';

const bridge = vi.hoisted(() => ({
  log: vi.fn<(from: number, repo: string | null) => Promise<LogReply>>(),
  copyText: vi.fn<(text: string) => Promise<void>>(),
  openExternal: vi.fn<(url: string) => Promise<void>>(),
}));
const toasts = vi.hoisted(() => ({ success: vi.fn<(text: string) => void>(), error: vi.fn<(text: string) => void>() }));
vi.mock('@/lib/toast', () => ({ toast: toasts }));
vi.mock('@/lib/bridge', async (original) => ({
  ...(await original<typeof import('@/lib/bridge')>()),
  backend: async () => ({ log: bridge.log }),
  copyText: bridge.copyText,
  openExternal: bridge.openExternal,
}));

let sent: Action[] = [];
/** What the back end answers to `report`; undefined stands for a refusal. */
let reportAnswer: ProblemReport | undefined;
const base = scenarioSnapshot('');
const row = { ...structuredClone(base.list.items[1]!), installed: true } as ProjectRow;

function job(patch: Partial<BuildJobView> = {}): BuildJobView {
  return { running: false, generation: 1, repo: row.repo, stage: '', stage_kind: '', failed: false, stoppable: false, log_lines: 0, import_error: null, started_ms: null, ...patch };
}

function show(patch: { main?: BuildJobView; own?: BuildJobView; lines?: number; activeBuilds?: number } = {}) {
  const snap: View = structuredClone(base);
  if (patch.main) snap.job = patch.main;
  snap.active_builds = patch.activeBuilds ?? 0;
  const shown = { ...row, build_job: patch.own ?? null };
  useStore.setState({ snap, logs: { '': patch.own ? 0 : (patch.lines ?? 0), [row.repo]: patch.own ? (patch.lines ?? 0) : 0 } });
  return render(<ActivityTab row={shown} />);
}

const button = (name: string) => screen.queryByRole('button', { name });

beforeEach(() => {
  sent = [];
  bridge.log.mockReset();
  bridge.copyText.mockReset().mockResolvedValue();
  bridge.openExternal.mockReset().mockResolvedValue();
  reportAnswer = undefined;
  toasts.success.mockReset();
  toasts.error.mockReset();
  useStore.setState({
    run: (async (action: Action) => {
      sent.push(action);
      if (action.type === 'report') return reportAnswer;
      return action.type === 'diagnostic_summary' ? 'Kelvoranth 0.1.0, summary' : null;
    }) as never,
  });
});

describe('ActivityTab', () => {
  it.each([
    { name: 'idle and installed: repairs offered', patch: {}, fix: true, stop: false, stage: 'Nothing running' },
    { name: 'the main job runs elsewhere: no repairs', patch: { main: job({ running: true, repo: 'x/y', stage: 'Building' }) }, fix: false, stop: false, stage: 'Nothing running' },
    { name: 'another project builds: no repairs', patch: { activeBuilds: 1 }, fix: false, stop: false, stage: 'Nothing running' },
    { name: 'its own stoppable build', patch: { own: job({ running: true, stoppable: true, stage: 'Compiling' }), activeBuilds: 1 }, fix: false, stop: true, stage: 'Compiling' },
    { name: 'the main job on this project, finished', patch: { main: job({ stage: 'Installed' }) }, fix: true, stop: false, stage: 'Installed' },
  ])('$name', ({ patch, fix, stop, stage }) => {
    bridge.log.mockResolvedValue({ from: 0, lines: [], omitted: 0 });
    show(patch);
    expect(!!button('Fix and verify')).toBe(fix);
    expect(!!button('Clear shader cache')).toBe(fix);
    expect(!!button('Stop')).toBe(stop);
    expect(screen.getByText(stage)).toBeTruthy();
    // Nothing held yet: nothing to copy or export.
    expect((button('Copy') as HTMLButtonElement).disabled).toBe(true);
    expect((button('Export') as HTMLButtonElement).disabled).toBe(true);
    expect(screen.getByText('The log of installs, builds and games shows here.')).toBeTruthy();
  });

  it('shows the job log, the dropped-lines notice, and copies what it holds', async () => {
    bridge.log.mockResolvedValue({ from: 300, lines: ['   Compiling a', ''], omitted: 300 });
    show({ own: job({ running: true, stage: 'Compiling' }), lines: 302, activeBuilds: 1 });
    await screen.findByText('300 earlier lines scrolled out of the log.');
    expect(bridge.log).toHaveBeenCalledWith(0, row.repo);
    expect(screen.getByRole('log').textContent).toBe('   Compiling a\n\u200b');

    fireEvent.click(button('Copy')!);
    await waitFor(() => expect(toasts.success).toHaveBeenCalledWith('Log copied'));
    expect(bridge.copyText).toHaveBeenCalledWith('   Compiling a\n');
  });

  it('copies the diagnostic summary the back end answers; a failed copy shows no success', async () => {
    bridge.log.mockResolvedValue({ from: 0, lines: [], omitted: 0 });
    show();
    fireEvent.click(button('Copy diagnostic summary')!);
    await waitFor(() => expect(toasts.success).toHaveBeenCalledWith('Diagnostic summary copied'));
    expect(bridge.copyText).toHaveBeenCalledWith('Kelvoranth 0.1.0, summary');
    expect(sent).toEqual([{ type: 'diagnostic_summary', repo: row.repo }]);

    bridge.copyText.mockRejectedValue(new Error('The text could not be copied.'));
    toasts.success.mockReset();
    fireEvent.click(button('Copy diagnostic summary')!);
    await waitFor(() => expect(toasts.error).toHaveBeenCalledWith('The text could not be copied.'));
    expect(toasts.success).not.toHaveBeenCalled();
  });

  it('a failed job shows its stage in the failure colour', () => {
    bridge.log.mockResolvedValue({ from: 0, lines: [], omitted: 0 });
    show({ main: job({ failed: true, stage: 'The build failed.' }) });
    expect(screen.getByText('The build failed.').closest('.text-bad')).not.toBeNull();
  });

  it('warns about the warm-up while the new build has not been played', () => {
    bridge.log.mockResolvedValue({ from: 0, lines: [], omitted: 0 });
    const snap = structuredClone(base);
    useStore.setState({ snap, logs: {} });
    const warm = { ...row, activity: { ...(row.activity ?? { updated_ago: '', updated_when: '', pending: null, new_install: false, last_run: null }), warm_up: true } } as ProjectRow;
    render(<ActivityTab row={warm} />);
    expect(screen.getByText(/may be slow while shaders compile/)).toBeTruthy();
  });
});

describe('the report box', () => {
  const failed = job({ failed: true, stage: 'Install failed (see the log)' });
  const report: ProblemReport = {
    title: 'example-two/bravo: Install failed',
    text: '## What happened\n\nInstall failed (see the log)',
    launcher_url: 'https://github.com/brannimore/kelvoranth/issues/new?title=t',
    build_url: 'https://github.com/example-two/bravo/issues/new?title=t',
  };
  const openers = () => screen.queryAllByRole('button', { name: /^Report to / }).map((b) => b.textContent);

  beforeEach(() => {
    bridge.log.mockResolvedValue({ from: 0, lines: [], omitted: 0 });
  });

  it.each([
    { name: 'a failed job of an owner/name project', main: failed, repo: row.repo, want: ['Report to Kelvoranth', 'Report to Example Bravo'] },
    { name: 'a failed job of a project added by a link', main: failed, repo: 'https://example.com/a/b.git', want: ['Report to Kelvoranth'] },
    { name: 'a failed job of a project on another host', main: failed, repo: 'gitlab.example.com/group/bravo', want: ['Report to Kelvoranth'] },
    { name: 'a job that ran well', main: job({ stage: 'Installed: ready to play' }), repo: row.repo, want: null },
    { name: 'no job', main: undefined, repo: row.repo, want: null },
  ])('$name', ({ main, repo, want }) => {
    const snap: View = structuredClone(base);
    if (main) snap.job = { ...main, repo };
    useStore.setState({ snap, logs: {} });
    render(<ActivityTab row={{ ...row, repo, build_job: null }} />);
    const text = screen.queryByText(/^Report this to GitHub\. The issue opens with the log filled in\./);
    expect(openers()).toEqual(want ?? []);
    expect(!!text).toBe(want !== null);
    expect(!!button('Copy report')).toBe(want !== null);
  });

  it('makes the report, copies it whole and opens the issue of the chosen code host', async () => {
    reportAnswer = report;
    show({ main: failed });
    fireEvent.click(button('Report to Kelvoranth')!);
    // Every button waits while the report is being made; the one pressed keeps the focus.
    for (const name of ['Report to Kelvoranth', 'Report to Example Bravo', 'Copy report']) expect(button(name)).toHaveAttribute('aria-disabled', 'true');
    await waitFor(() =>
      expect(toasts.success).toHaveBeenCalledWith(
        'The issue opened with the end of the log. The full report is on your clipboard: paste it into the issue if it helps.',
      ),
    );
    expect(sent).toEqual([{ type: 'report', repo: row.repo }]);
    expect(bridge.copyText).toHaveBeenCalledWith(report.text);
    expect(bridge.openExternal).toHaveBeenCalledWith(report.launcher_url);
    await waitFor(() => expect((button('Copy report') as HTMLButtonElement).disabled).toBe(false));

    fireEvent.click(button('Report to Example Bravo')!);
    await waitFor(() => expect(bridge.openExternal).toHaveBeenLastCalledWith(report.build_url));
  });

  it('Copy report copies the text and says so', async () => {
    reportAnswer = report;
    show({ main: failed });
    fireEvent.click(button('Copy report')!);
    await waitFor(() => expect(toasts.success).toHaveBeenCalledWith('Report copied'));
    expect(bridge.copyText).toHaveBeenCalledWith(report.text);
    expect(bridge.openExternal).not.toHaveBeenCalled();
  });

  it.each([
    { name: 'a refused report opens and copies nothing', answer: undefined, copy: 'ok', open: 'ok', copied: false, opened: false, error: null },
    { name: 'a report without a launcher link opens nothing', answer: { ...report, launcher_url: '' }, copy: 'ok', open: 'ok', copied: false, opened: false, error: null },
    { name: 'a failed copy still opens the issue, without the clipboard notice', answer: report, copy: 'fails', open: 'ok', copied: true, opened: true, error: null },
    { name: 'a failed open shows its sentence', answer: report, copy: 'ok', open: 'fails', copied: true, opened: true, error: 'That link could not be opened.' },
  ])('$name', async ({ answer, copy, open, copied, opened, error }) => {
    reportAnswer = answer;
    if (copy === 'fails') bridge.copyText.mockRejectedValue(new Error('The text could not be copied.'));
    if (open === 'fails') bridge.openExternal.mockRejectedValue(new Error('That link could not be opened.'));
    show({ main: failed });
    fireEvent.click(button('Report to Kelvoranth')!);
    await waitFor(() => expect(sent).toHaveLength(1));
    await waitFor(() => expect((button('Report to Kelvoranth') as HTMLButtonElement).disabled).toBe(false));
    expect(bridge.copyText.mock.calls.length > 0).toBe(copied);
    expect(bridge.openExternal.mock.calls.length > 0).toBe(opened);
    expect(toasts.success).not.toHaveBeenCalled();
    if (error) expect(toasts.error).toHaveBeenCalledWith(error);
    else expect(toasts.error).not.toHaveBeenCalled();
  });
});
