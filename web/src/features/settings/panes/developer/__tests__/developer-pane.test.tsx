import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { NOW, paramsOf } from '@/dev/mock/__tests__/fixtures';
import { harnessScenarios } from '@/dev/mock/answers';
import { buildSnapshot } from '@/dev/mock/snapshot';
import { type MockState, createState } from '@/dev/mock/state';
import { useStore } from '@/lib/store';
import type { Action } from '@/lib/types/action';
import type { View } from '@/lib/types/view';
import { DeveloperPane } from '../developer-pane';

vi.mock('@/lib/toast', () => ({ toast: { success: vi.fn(), error: vi.fn() } }));

let sent: Action[] = [];

/** A mock snapshot with Developer mode on, changed by `edit` first (state) and `patch` after. */
function snapshot(edit: (state: MockState) => void = () => {}, patch: (snap: View) => void = () => {}): View {
  const state = createState(paramsOf(''), NOW);
  state.developer.on = true;
  edit(state);
  const snap = buildSnapshot(state);
  patch(snap);
  return snap;
}

const show = (snap: View) => act(() => useStore.setState({ snap }));
const open = (label: RegExp) => fireEvent.click(screen.getByRole('button', { name: label }));

beforeEach(() => {
  sent = [];
  useStore.setState({
    run: (async (action: Action) => {
      sent.push(action);
      if (action.type === 'harness_scenarios') return harnessScenarios();
      if (action.type === 'harness_results') return [];
      return null;
    }) as never,
  });
});

describe('the Developer pane', () => {
  it('returns to the home when Developer mode goes off, and stays there when it comes back on', () => {
    show(snapshot());
    render(<DeveloperPane />);
    open(/^Logs and builds/);
    expect(screen.getByRole('switch', { name: "Keep every job's log" })).toBeInTheDocument();
    show(snapshot((state) => void (state.developer.on = false)));
    expect(screen.getByRole('switch', { name: 'Developer mode' })).not.toBeChecked();
    show(snapshot());
    expect(screen.getByRole('switch', { name: 'Developer mode' })).toBeChecked();
    expect(screen.queryByRole('button', { name: 'Back' })).toBeNull();
  });

  it('sends Developer mode on at once once its notice was accepted', () => {
    show(snapshot((state) => void ((state.developer.on = false), state.acknowledged.push('dev-mode'))));
    render(<DeveloperPane />);
    fireEvent.click(screen.getByRole('switch', { name: 'Developer mode' }));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(sent).toEqual([{ type: 'set_developer', developer_mode: true }]);
  });

  it('offers only the access switch without an agent kit', () => {
    show(snapshot(undefined, (snap) => void (snap.settings.developer.kit_dir = null)));
    render(<DeveloperPane />);
    open(/^AI agents/);
    expect(screen.getByRole('switch', { name: 'Let AI agents change builds' })).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Claude Code' })).toBeNull();
    expect(screen.queryByRole('button', { name: 'Install skill' })).toBeNull();
  });

  it('lists only the installed row once every recommended tool is present', () => {
    show(
      snapshot(undefined, (snap) => {
        for (const tool of snap.settings.developer.tools) if (tool.tier === 'recommended') tool.found = true;
      }),
    );
    render(<DeveloperPane />);
    open(/^Developer tools.*All recommended tools installed$/);
    const recommended = screen.getByRole('region', { name: 'Recommended tools' });
    expect(recommended.querySelectorAll('button')).toHaveLength(0);
    expect(recommended).toHaveTextContent(/^Recommended tools.*Installed/);
  });

  it('keeps the runner off and alone while agent access is off, even when stored on', () => {
    show(snapshot((state) => void (state.agentRunner.on = true)));
    render(<DeveloperPane />);
    open(/^Agent runner/);
    const runner = screen.getByRole('switch', { name: 'Run an agent from here' });
    expect(runner).toBeDisabled();
    expect(runner).not.toBeChecked();
    expect(screen.getByText('Turn on Let AI agents change builds in AI agents first.')).toBeInTheDocument();
    expect(screen.queryByText('Agent')).toBeNull();
    expect(screen.queryByLabelText('What is wrong')).toBeNull();
  });

  it('shows no project rows and no verdicts when no installed project can run', () => {
    show(
      snapshot(
        (state) => void (state.harness = true),
        (snap) => {
          for (const row of [...snap.custom, ...snap.list.items]) row.runnable = false;
        },
      ),
    );
    render(<DeveloperPane />);
    open(/^Test harness/);
    expect(screen.getByText('Install a project to test it.')).toBeInTheDocument();
    expect(screen.queryByRole('region', { name: 'Last verdicts' })).toBeNull();
    expect(sent.filter((action) => action.type.startsWith('harness_'))).toEqual([]);
  });

  it('holds the Run button and says why while a job runs', async () => {
    show(snapshot((state) => void (state.harness = true), (snap) => void (snap.job.running = true)));
    render(<DeveloperPane />);
    open(/^Test harness/);
    expect(await screen.findByText('Wait for the current job to finish.')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Run' })).toBeDisabled();
    await waitFor(() => expect(sent.map((action) => action.type)).toEqual(['harness_scenarios', 'harness_results']));
  });
});
