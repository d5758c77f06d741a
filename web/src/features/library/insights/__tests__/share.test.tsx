import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { scenarioSnapshot } from '@/dev/mock/__tests__/fixtures';
import { useStore } from '@/lib/store';
import type { Action } from '@/lib/types/action';
import type { ProjectRow, SessionRecord, Share, View } from '@/lib/types/view';
import { MIN_PROMPT_SESSION_SECONDS, sessionsToPrompt } from '../share/prompt-logic';
import { ShareDialog } from '../share/share-dialog';
import { shareDialog } from '../share/share-store';
import { session } from './sessions';

const bridge = vi.hoisted(() => ({
  copyText: vi.fn<(text: string) => Promise<void>>(),
  openExternal: vi.fn<(url: string) => Promise<void>>(),
}));
const toasts = vi.hoisted(() => ({ success: vi.fn<(text: string) => void>(), error: vi.fn<(text: string) => void>() }));
vi.mock('@/lib/toast', () => ({ toast: toasts }));
vi.mock('@/lib/bridge', async (original) => ({
  ...(await original<typeof import('@/lib/bridge')>()),
  copyText: bridge.copyText,
  openExternal: bridge.openExternal,
}));

const base = scenarioSnapshot('');
const repo = (base.list.items[1] as ProjectRow).repo;

/** A snapshot whose second project's sessions end with `last`. */
function snapWith(last: SessionRecord | null, patch: (snap: View) => void = () => {}): View {
  const snap = structuredClone(base);
  snap.list.items.forEach((row) => (row.sessions = []));
  (snap.list.items[1] as ProjectRow).sessions = last ? [session({ at: 1 }), last] : [];
  patch(snap);
  return snap;
}

describe('share prompt', () => {
  const known = () => sessionsToPrompt(null, snapWith(session({ at: 10 })), false).known;

  it('takes the sessions of the first snapshot as known', () => {
    expect(sessionsToPrompt(null, snapWith(session({ at: 10, len: 4000 })), false).prompts).toEqual([]);
    expect(sessionsToPrompt(null, null, false)).toEqual({ known: null, prompts: [] });
  });

  it.each([
    ['a session of exactly the minimum', session({ at: 20, len: MIN_PROMPT_SESSION_SECONDS }), false, () => {}, true],
    ['a second shorter', session({ at: 20, len: MIN_PROMPT_SESSION_SECONDS - 1 }), false, () => {}, false],
    ['no recorded build', session({ at: 20, b: null, len: 4000 }), false, () => {}, false],
    ['screenshot mode', session({ at: 20, len: 4000 }), true, () => {}, false],
    ['never ask', session({ at: 20, len: 4000 }), false, (snap: View) => void (snap.settings.never_ask_share = true), false],
    ['the known session again', session({ at: 10, len: 4000 }), false, () => {}, false],
  ])('%s', (_, last, screenshot, patch, prompts) => {
    const result = sessionsToPrompt(known(), snapWith(last, patch), screenshot);
    expect(result.prompts).toEqual(prompts ? [{ repo, at: 20, name: 'Example Bravo' }] : []);
    // Asked about once, shown or not: the same session never prompts later.
    expect(sessionsToPrompt(result.known, snapWith(last), false).prompts).toEqual([]);
  });
});

describe('share dialog', () => {
  let sent: Action[] = [];
  let record: Partial<Share> | undefined;
  let savedPath: string | undefined;

  const share = (patch: Partial<Share> = {}): Share => ({
    title: 't',
    payload: '{"v":1}',
    pretty: '{\n  "v": 1\n}',
    url: 'https://github.com/brannimore/benchmarks/issues/new?payload=x',
    in_link: true,
    log_ready: true,
    ...patch,
  });

  beforeEach(() => {
    sent = [];
    record = {};
    savedPath = '/home/p/.local/share/Kelvoranth/logs/share/session.log';
    bridge.copyText.mockReset().mockResolvedValue();
    bridge.openExternal.mockReset().mockResolvedValue();
    toasts.success.mockReset();
    toasts.error.mockReset();
    useStore.setState({
      snap: snapWith(session({ at: 500 })),
      screenshot: false,
      run: (async (action: Action) => {
        sent.push(action);
        if (action.type === 'bench_share') return record && share(record);
        if (action.type === 'bench_save_log') return savedPath;
        return null;
      }) as never,
    });
    shareDialog.setState({ target: { repo, at: 500 } });
  });

  const payloadBox = () => screen.getByTestId('share-payload');
  const logBox = () => screen.getByRole('checkbox', { name: /Also save my log to attach/ });
  const openButton = () => screen.getByRole('button', { name: 'Open on GitHub' });
  /** Ticking the log box reloads the record with the wish; Open stays disabled until it is back. */
  const reloaded = () =>
    waitFor(() => {
      expect(sent.at(-1)).toEqual({ type: 'bench_share', repo, at: 500, log: true });
      expect(openButton()).toBeEnabled();
    });

  it('shows the exact text and opens the issue with it on the clipboard', async () => {
    render(<ShareDialog />);
    await waitFor(() => expect(payloadBox()).toHaveTextContent('"v": 1'));
    expect(sent).toEqual([{ type: 'bench_share', repo, at: 500, log: false }]);
    expect(screen.queryByText(/too long for the link/)).toBeNull();
    fireEvent.click(openButton());
    await waitFor(() => expect(bridge.openExternal).toHaveBeenCalledWith(share().url));
    expect(bridge.copyText).toHaveBeenCalledWith('{"v":1}');
    expect(toasts.success).toHaveBeenCalledWith('The issue form is open in your browser, and the text is on your clipboard.');
    expect(sent.map((action) => action.type)).not.toContain('bench_save_log');
  });

  it('warns when the text is too long for the link, and opens silently when the copy fails', async () => {
    record = { in_link: false };
    bridge.copyText.mockRejectedValue(new Error('no clipboard'));
    render(<ShareDialog />);
    expect(await screen.findByText(/It is too long for the link this time/)).toBeInTheDocument();
    fireEvent.click(openButton());
    await waitFor(() => expect(bridge.openExternal).toHaveBeenCalled());
    expect(toasts.success).not.toHaveBeenCalled();
    expect(toasts.error).not.toHaveBeenCalled();
  });

  it('keeps the log box off when the log is gone', async () => {
    record = { log_ready: false };
    render(<ShareDialog />);
    expect(await screen.findByText(/each Play replaces it, so this session's log is gone/)).toBeInTheDocument();
    expect(logBox()).toBeDisabled();
    expect(logBox()).not.toBeChecked();
  });

  it('reloads with the log wish, saves the log once, and shows where', async () => {
    render(<ShareDialog />);
    await waitFor(() => expect(logBox()).toBeEnabled());
    fireEvent.click(logBox());
    await waitFor(() => expect(sent.at(-1)).toEqual({ type: 'bench_share', repo, at: 500, log: true }));
    await waitFor(() => expect(logBox()).toBeChecked());
    await reloaded();
    fireEvent.click(openButton());
    expect(await screen.findByText(savedPath!)).toBeInTheDocument();
    await waitFor(() => expect(bridge.openExternal).toHaveBeenCalledTimes(1));
    expect(logBox()).toBeDisabled();
    // The footer's Cancel turns into Close once the log was saved.
    expect(screen.queryByRole('button', { name: 'Cancel' })).toBeNull();
    fireEvent.click(openButton());
    await waitFor(() => expect(bridge.openExternal).toHaveBeenCalledTimes(2));
    expect(sent.filter((action) => action.type === 'bench_save_log')).toEqual([{ type: 'bench_save_log', repo, at: 500 }]);
  });

  it('does not open the browser when the log cannot be saved', async () => {
    savedPath = undefined;
    render(<ShareDialog />);
    await waitFor(() => expect(logBox()).toBeEnabled());
    fireEvent.click(logBox());
    await waitFor(() => expect(logBox()).toBeChecked());
    await reloaded();
    fireEvent.click(openButton());
    await waitFor(() => expect(sent.map((action) => action.type)).toContain('bench_save_log'));
    await waitFor(() => expect(openButton()).toBeEnabled());
    expect(bridge.openExternal).not.toHaveBeenCalled();
  });

  it('closes when the session cannot be shared', async () => {
    record = undefined;
    render(<ShareDialog />);
    await waitFor(() => expect(shareDialog.getState().target).toBeNull());
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('hides the text in screenshot mode and does not offer to copy it', async () => {
    useStore.setState({ screenshot: true });
    render(<ShareDialog />);
    await waitFor(() => expect(sent).toHaveLength(1));
    await act(async () => {});
    expect(payloadBox()).toHaveTextContent('Hidden in Screenshot mode');
    expect(screen.getByRole('button', { name: 'Copy' })).toBeDisabled();
    expect(screen.getByRole('dialog')).toHaveAccessibleDescription(/^Example project 02 · /);
  });
});
