import { act, fireEvent, render, screen, within } from '@testing-library/react';
import type { JSX } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { scenarioSnapshot } from '@/dev/mock/__tests__/fixtures';
import { useStore } from '@/lib/store';
import type { Action } from '@/lib/types/action';
import type { ProjectRow, UpdateNotes, View } from '@/lib/types/view';
import { ChangesTab } from '../changes/changes-tab';
import { WhatsNewCard } from '../changes/whats-new-card';
import { SEND_DELAY_MS } from '@/components/delayed-fields';
import { GraphicsTab } from '../graphics/graphics-tab';
import { LaunchTab } from '../launch/launch-tab';
import { NotesTab } from '../notes/notes-tab';
import { OverviewTab } from '../overview/overview-tab';

const notesCall = vi.hoisted(() => ({ fn: vi.fn<(repo: string) => Promise<UpdateNotes>>() }));
vi.mock('@/lib/bridge', async (original) => ({
  ...(await original<typeof import('@/lib/bridge')>()),
  projectUpdateNotes: (repo: string) => notesCall.fn(repo),
}));

type Answers = Partial<Record<Action['type'], unknown>>;
let sent: Action[] = [];
let answers: Answers = {};

const base = scenarioSnapshot('');
const installedRow = base.list.items[1] as ProjectRow;

function setSnap(patch: (snap: View) => View = (snap) => snap) {
  useStore.setState({ snap: patch(structuredClone(base)) });
}

function rowWith(patch: Partial<ProjectRow> = {}, launch: Partial<ProjectRow['launch']> = {}): ProjectRow {
  return { ...structuredClone(installedRow), ...patch, launch: { ...installedRow.launch, ...launch } };
}

function renderTab(Tab: (props: { row: ProjectRow }) => JSX.Element | null, row: ProjectRow) {
  const view = render(<Tab row={row} />);
  return { ...view, rerenderRow: (next: ProjectRow) => view.rerender(<Tab row={next} />) };
}

const sentOf = (type: Action['type']) => sent.filter((action) => action.type === type);

beforeEach(() => {
  sent = [];
  answers = {};
  setSnap();
  useStore.setState({
    screenshot: false,
    run: (async (action: Action) => {
      sent.push(action);
      return action.type in answers ? answers[action.type] : null;
    }) as never,
  });
});

afterEach(() => {
  vi.useRealTimers();
});

describe('graphics tab', () => {
  it('sends a preset as the whole record, keeping the fixes, and shows the snapshot until it changes', () => {
    const row = rowWith({}, { graphics: { ...installedRow.launch.graphics, series_s: false, render_scale: 1, output: 'Screen', fix_8gb: true } });
    const { rerenderRow } = renderTab(GraphicsTab, row);
    const presets = screen.getByRole('radiogroup', { name: 'Quality preset' });
    expect(within(presets).getByRole('radio', { name: 'Best quality' })).toBeChecked();

    fireEvent.click(within(presets).getByRole('radio', { name: 'Balanced' }));
    expect(sentOf('set_project_graphics')).toEqual([
      {
        type: 'set_project_graphics',
        repo: row.repo,
        graphics: { ...row.launch.graphics, series_s: true, render_scale: 0.75, output: 'Default', memory: 'Normal' },
      },
    ]);
    // Nothing changes until the snapshot says so.
    expect(within(presets).getByRole('radio', { name: 'Best quality' })).toBeChecked();
    rerenderRow(rowWith({}, { graphics: { ...row.launch.graphics, series_s: true, render_scale: 0.6 } }));
    // Settings that match no preset show a chosen "Custom" segment, never a row with none chosen.
    expect(within(presets).getByRole('radio', { checked: true })).toHaveAccessibleName('Custom');
    fireEvent.click(within(presets).getByRole('radio', { name: 'Custom' }));
    expect(sentOf('set_project_graphics')).toHaveLength(1);
    expect(screen.getByText(/^Render scale 60% Recommended for this PC/)).toBeInTheDocument();
  });

  it('follows the defaults with null, keeps its own record when switched off, and sends the fixes', () => {
    const own = rowWith({}, { graphics_override: true });
    const { rerenderRow } = renderTab(GraphicsTab, own);
    expect(screen.getByText('This project has its own settings.')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('switch', { name: 'Use my default graphics' }));
    rerenderRow(rowWith({}, { graphics_override: false }));
    fireEvent.click(screen.getByRole('switch', { name: 'Use my default graphics' }));
    fireEvent.click(screen.getByRole('switch', { name: 'Brighter shadows' }));
    fireEvent.click(screen.getByRole('switch', { name: "Keep the game's own settings" }));
    expect(sent).toEqual([
      { type: 'set_project_graphics', repo: own.repo, graphics: null },
      { type: 'set_project_graphics', repo: own.repo, graphics: own.launch.graphics },
      { type: 'set_project_graphics', repo: own.repo, graphics: { ...own.launch.graphics, bright_shadows: !own.launch.graphics.bright_shadows } },
      { type: 'set_project_keep_game_settings', repo: own.repo, value: !own.launch.keep_game_settings },
    ]);
  });

  it('shows only a note for a standalone program', () => {
    renderTab(GraphicsTab, rowWith({ standalone: true }));
    expect(screen.getByText(/^This project runs on its own/)).toBeInTheDocument();
    expect(screen.queryByRole('switch')).toBeNull();
  });
});

describe('launch options tab', () => {
  it('sends typed arguments after the pause, ignoring snapshots while typing, then follows them', () => {
    vi.useFakeTimers();
    setSnap((snap) => ({ ...snap, settings: { ...snap.settings, launch_args: '--strict' } }));
    const row = rowWith();
    const { rerenderRow } = renderTab(LaunchTab, row);
    const field = screen.getByRole('textbox', { name: 'Launch arguments' });
    expect(field).toHaveValue('--strict');
    expect(screen.getByText('Using your default arguments')).toBeInTheDocument();

    fireEvent.change(field, { target: { value: '--strict -- -fast' } });
    act(() => vi.advanceTimersByTime(SEND_DELAY_MS - 1));
    rerenderRow(rowWith({}, { args: 'from elsewhere' }));
    expect(field).toHaveValue('--strict -- -fast');
    expect(sentOf('set_project_args')).toEqual([]);
    act(() => vi.advanceTimersByTime(1));
    expect(sentOf('set_project_args')).toEqual([{ type: 'set_project_args', repo: row.repo, value: '--strict -- -fast' }]);

    rerenderRow(rowWith({}, { args: '--strict -- -fast' }));
    expect(screen.getByText("This project's arguments")).toBeInTheDocument();
    fireEvent.click(within(screen.getByRole('region', { name: 'Arguments' })).getByRole('button', { name: 'Use default' }));
    expect(sentOf('set_project_args').at(-1)).toEqual({ type: 'set_project_args', repo: row.repo, value: null });
    rerenderRow(rowWith({}, { args: null }));
    expect(field).toHaveValue('--strict');
  });

  it('sends a cleared branch as null and a typed one trimmed', () => {
    vi.useFakeTimers();
    const row = rowWith({ branch: 'dev', branch_chosen: true });
    renderTab(LaunchTab, row);
    const field = screen.getByRole('textbox', { name: 'Build branch name' });
    expect(field).toHaveValue('dev');
    fireEvent.change(field, { target: { value: '  ' } });
    act(() => vi.advanceTimersByTime(SEND_DELAY_MS));
    fireEvent.change(field, { target: { value: ' next ' } });
    act(() => vi.advanceTimersByTime(SEND_DELAY_MS));
    expect(sentOf('set_project_branch')).toEqual([
      { type: 'set_project_branch', repo: row.repo, value: null },
      { type: 'set_project_branch', repo: row.repo, value: 'next' },
    ]);
  });

  it('holds probe rays off while ray tracing is on', () => {
    const offered = { ray_tracing: true, probe_rays: true, hooks: true };
    renderTab(LaunchTab, rowWith({}, { script_options: offered, script_state: { ray_tracing: true, probe_rays: true, hooks: false } }));
    const probe = screen.getByRole('switch', { name: 'Probe rays' });
    expect(probe).not.toBeChecked();
    expect(probe).toBeDisabled();
    fireEvent.click(screen.getByRole('switch', { name: 'Hooks' }));
    expect(sentOf('set_script_option')).toEqual([{ type: 'set_script_option', repo: installedRow.repo, option: 'hooks', enabled: true }]);
  });

  it('gives a standalone program arguments without a default and no switches or add-ons', async () => {
    renderTab(LaunchTab, rowWith({ standalone: true }));
    expect(screen.getByText("This project's arguments")).toBeInTheDocument();
    expect(screen.getByRole('textbox', { name: 'Launch arguments' })).toHaveValue('');
    expect(screen.queryByRole('textbox', { name: 'Launch switches' })).toBeNull();
    await act(async () => {});
    expect(sentOf('addons')).toEqual([]);
  });

  it('asks to confirm an add-on, keeps the dialog open when turning it on fails, and closes it once it works', async () => {
    const addon = {
      id: 'hd', name: 'HD textures', summary: 'Sharper.', warning: 'Needs more memory.', source: 'x', source_url: null,
      guide_url: null, base: 'abc1234', switches: ['HD=1'], on: false, fits: true,
    };
    answers = { addons: [addon] };
    renderTab(LaunchTab, rowWith());
    fireEvent.click(await screen.findByRole('switch', { name: 'Turn HD textures on or off' }));
    const dialog = await screen.findByRole('dialog', { name: 'Turn on HD textures?' });
    expect(within(dialog).getByText('HD=1')).toBeInTheDocument();
    expect(sentOf('addon_set')).toEqual([]);

    answers = { addons: [addon], addon_set: undefined };
    await act(async () => fireEvent.click(within(dialog).getByRole('button', { name: 'Turn on' })));
    expect(sentOf('addon_set')).toEqual([{ type: 'addon_set', repo: installedRow.repo, id: 'hd', on: true, confirmed: true }]);
    expect(screen.getByRole('dialog', { name: 'Turn on HD textures?' })).toBeInTheDocument();

    answers = { addons: [{ ...addon, on: true }], addon_set: null };
    await act(async () => fireEvent.click(within(dialog).getByRole('button', { name: 'Turn on' })));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(await screen.findByText('On: the project is on its kelvoranth/hd branch.')).toBeInTheDocument();
  });

  it('applies the detected script by null when no preset is saved, and offers nothing without either', async () => {
    answers = { detected_preset: 'launch.ps1' };
    const first = renderTab(LaunchTab, rowWith());
    const apply = await screen.findByRole('button', { name: 'Apply' });
    await screen.findByText('launch.ps1 · detected script');
    await act(async () => fireEvent.click(apply));
    expect(sentOf('apply_preset')).toEqual([{ type: 'apply_preset', repo: installedRow.repo, name: null }]);
    first.unmount();

    answers = { detected_preset: null };
    renderTab(LaunchTab, rowWith());
    await act(async () => {});
    expect(screen.getByText('No saved presets')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Apply' })).toBeDisabled();
  });
});

describe('notes tab', () => {
  it('saves the whole text after the pause, and a field that goes away sends nothing', () => {
    vi.useFakeTimers();
    const row = rowWith({}, { notes: 'Ran fine.' });
    const view = renderTab(NotesTab, row);
    const area = screen.getByRole('textbox', { name: 'Notes' });
    expect(area).toHaveValue('Ran fine.');
    fireEvent.change(area, { target: { value: 'Ran fine. Stutters in town.' } });
    act(() => vi.advanceTimersByTime(SEND_DELAY_MS));
    expect(sent).toEqual([{ type: 'set_project_notes', repo: row.repo, notes: 'Ran fine. Stutters in town.' }]);
    fireEvent.change(area, { target: { value: 'Half typed' } });
    view.unmount();
    act(() => vi.advanceTimersByTime(SEND_DELAY_MS));
    expect(sent).toHaveLength(1);
  });
});

describe('changes tab', () => {
  it('lists the versions, checks for updates and restores after a confirmation', () => {
    const row = rowWith({ built: 'abc1234', update: 'def5678', previous_build: '', web_url: 'https://github.com/o/n' });
    renderTab(ChangesTab, row);
    expect(screen.getByText('abc1234')).toBeInTheDocument();
    expect(screen.getByText('def5678')).toBeInTheDocument();
    expect(screen.getByText('Version unknown')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Compare commits on GitHub' })).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Check for updates' }));
    fireEvent.click(screen.getByRole('button', { name: 'Restore previous build' }));
    fireEvent.click(within(screen.getByRole('dialog', { name: 'Restore previous build?' })).getByRole('button', { name: 'Confirm' }));
    expect(sent).toEqual([
      { type: 'check_repo', repo: row.repo },
      { type: 'rollback', repo: row.repo },
    ]);
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('hides the link buttons for links off the code host and the restore without a previous build', () => {
    renderTab(ChangesTab, rowWith({ web_url: 'https://example.com/o/n', previous_build: null }));
    expect(screen.getByText('—')).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: /GitHub|Releases|Restore/ })).toBeNull();
  });
});

describe('overview tab', () => {
  it('sets the About paragraph on the page’s side, the author’s sentence in its own direction', () => {
    renderTab(OverviewTab, rowWith({ summary: 'First sentence. Everything else is made up.' }));
    const sentence = screen.getByText('Everything else is made up.');
    expect(sentence).toHaveAttribute('dir', 'ltr');
    const paragraph = sentence.closest('p');
    expect(paragraph).not.toBeNull();
    expect(paragraph).not.toHaveAttribute('dir');
  });

  it('reads the verdict from the author’s report, cleans the processor name and offers the card filter', () => {
    setSnap((snap) => ({
      ...snap,
      settings: { ...snap.settings, gpu_filter: 0 },
      system: { ...snap.system!, gpus: [{ name: 'Radeon RX 6600', vendor: 'AMD', vram_gb: 8 }], cpu: 'AMD Ryzen 7 5800X 8-Core Processor', cpu_cores: 16 },
    }));
    renderTab(OverviewTab, rowWith({ gpu: ['nvidia'] }));
    expect(screen.getByText('Your PC may struggle with this')).toBeInTheDocument();
    expect(screen.getByText("From the author's report")).toBeInTheDocument();
    expect(screen.getByText('AMD Ryzen 7 5800X')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Show builds for my card' }));
    // The panel also asks for the community figures; only the filter press matters here.
    expect(sentOf('set_gpu_filter')).toEqual([{ type: 'set_gpu_filter', value: 2 }]);
    fireEvent.click(screen.getByRole('button', { name: 'Details' }));
    expect(screen.getByText("16 threads. Builds don't say which processor they need")).toBeInTheDocument();
  });

  it('never offers the card filter for an Intel card, and shows bars until the PC is known', () => {
    setSnap((snap) => ({ ...snap, system: { ...snap.system!, gpus: [{ name: 'Arc A770', vendor: 'Intel', vram_gb: 16 }] } }));
    const view = renderTab(OverviewTab, rowWith({ gpu: ['nvidia'] }));
    expect(screen.queryByRole('button', { name: 'Show builds for my card' })).toBeNull();
    view.unmount();
    setSnap((snap) => ({ ...snap, system: null }));
    renderTab(OverviewTab, rowWith());
    expect(screen.getByRole('status', { name: 'Looking at your PC' })).toBeInTheDocument();
  });

  it('applies advice, hides the write-up in screenshot mode, and reads a ZIP import', () => {
    const advice = [{ id: 'a1', switch: 'QUASTEL_X=1', summary: 'Try X.', source: 'forum', recommended: true }];
    const view = renderTab(OverviewTab, rowWith({ advice }));
    fireEvent.click(screen.getByRole('button', { name: 'Apply' }));
    expect(sentOf('apply_advice')).toEqual([{ type: 'apply_advice', repo: installedRow.repo, id: 'a1' }]);
    view.unmount();

    useStore.setState({ screenshot: true });
    renderTab(OverviewTab, rowWith({ kind: 'zip', summary: '', advice, release: null }));
    expect(screen.getByText('Project description hidden.')).toBeInTheDocument();
    expect(screen.getByText('Imported ZIP')).toBeInTheDocument();
    expect(screen.getByText('Yes')).toBeInTheDocument();
    expect(screen.queryByText('What works')).toBeNull();
    expect(screen.queryByRole('button', { name: 'Apply' })).toBeNull();
  });
});

describe("what's new card", () => {
  const notes = (base: string, head: string, titles: string[]): UpdateNotes => ({
    base, head, url: 'https://github.com/o/n/compare', total: titles.length, files: 4, partial: false, category: 'other',
    commits: titles.map((title, index) => ({ sha: `${index}`.padStart(7, '0'), title, parent_count: title.startsWith('Merge') ? 2 : 1 })),
  });
  const row = rowWith({ built: 'aaaaaaa', update: 'bbbbbbb' });

  it('lists seven of nine commits with a toggle, and only after opening', async () => {
    notesCall.fn.mockResolvedValue(notes('aaaaaaa', 'bbbbbbb', Array.from({ length: 9 }, (_, i) => `Change ${i + 1}`)));
    renderTab(WhatsNewCard, row);
    expect(notesCall.fn).not.toHaveBeenCalled();
    fireEvent.click(screen.getByRole('button', { name: /What's new/ }));
    const list = await screen.findByRole('list', { name: 'Commits' });
    expect(within(list).getAllByRole('listitem')).toHaveLength(7);
    expect(screen.getByText(/· 9 commits/)).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Show all 9' }));
    expect(within(list).getAllByRole('listitem')).toHaveLength(9);
  });

  it('shows only-merges until the box is ticked, and other commits as unavailable', async () => {
    notesCall.fn.mockResolvedValue(notes('aaaaaaa', 'bbbbbbb', ['Merge a', 'Merge b']));
    const view = renderTab(WhatsNewCard, row);
    fireEvent.click(screen.getByRole('button', { name: /What's new/ }));
    expect(await screen.findByText(/^Only merge commits are present/)).toBeInTheDocument();
    fireEvent.click(screen.getByRole('checkbox', { name: 'Show merge commits' }));
    expect(within(screen.getByRole('list', { name: 'Commits' })).getAllByRole('listitem')).toHaveLength(2);
    view.unmount();

    notesCall.fn.mockResolvedValue(notes('0000000', 'bbbbbbb', ['Change']));
    renderTab(WhatsNewCard, row);
    fireEvent.click(screen.getByRole('button', { name: /What's new/ }));
    expect(await screen.findByText('Update details unavailable for this project.')).toBeInTheDocument();
  });

  it('drops an answer that arrives after the card closed, and shows a failure as the general sentence', async () => {
    let answer: (notes: UpdateNotes) => void = () => {};
    notesCall.fn.mockReturnValue(new Promise((resolve) => (answer = resolve)));
    renderTab(WhatsNewCard, row);
    const header = screen.getByRole('button', { name: /What's new/ });
    fireEvent.click(header);
    expect(screen.getByText('Loading changes…')).toBeInTheDocument();
    fireEvent.click(header);
    await act(async () => answer(notes('aaaaaaa', 'bbbbbbb', ['Late'])));
    expect(screen.queryByText(/commit/)).toBeNull();

    notesCall.fn.mockRejectedValue(new Error('This action is not available yet.'));
    fireEvent.click(header);
    expect(await screen.findByText('Could not load changes. Try again in 15 minutes.')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Later' }));
    expect(sent).toEqual([{ type: 'later', repo: row.repo, remote: 'bbbbbbb' }]);
  });
});
