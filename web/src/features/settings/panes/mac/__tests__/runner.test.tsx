import { act, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { scenarioSnapshot } from '@/dev/mock/__tests__/fixtures';
import { pickFile, pickFolder } from '@/lib/bridge';
import { useStore } from '@/lib/store';
import type { MacRunnerView, View } from '@/lib/types/view';
import { mountPane } from '../../__tests__/pane-harness';
import { GamePane } from '../../game/game-pane';
import { MetalFxGroup } from '../metalfx-group';

vi.mock('@/lib/bridge', async (original) => ({
  ...(await original<typeof import('@/lib/bridge')>()),
  pickFile: vi.fn(async () => '/opt/wine/bin/wine64'),
  pickFolder: vi.fn(async () => '/home/example/.wine-quastel'),
}));

const STORED = { bottle: 'Steam', wine: '', prefix: '/pfx', metalfx: true, streamline_dir: '/sl' };

function on(platform: string, runner: Partial<MacRunnerView> = {}): View {
  const snap = scenarioSnapshot(`platform=${platform}`);
  return {
    ...snap,
    settings: { ...snap.settings, mac_runner: { ...snap.settings.mac_runner, kind: 'none', ...STORED, ...runner } },
  };
}

const setSnap = (snap: View) => useStore.setState({ snap });
const runnerSends = (actions: { type: string }[]) => actions.filter((action) => action.type === 'set_mac_runner');

describe('the runner group', () => {
  it.each([
    ['macos', 'Windows builds on this Mac', ['None', 'CrossOver', 'Wine or Game Porting Toolkit']],
    ['linux', 'Windows builds on this PC', ['None', 'Wine']],
  ])('on %s offers its own runners', (platform, title, kinds) => {
    mountPane(<GamePane />, on(platform));
    expect(screen.getByRole('heading', { name: title })).toBeInTheDocument();
    const group = screen.getByRole('radiogroup', { name: 'Runner' });
    expect([...group.querySelectorAll('[role=radio]')].map((radio) => radio.textContent)).toEqual(kinds);
  });

  it('is not there on Windows', () => {
    mountPane(<GamePane />, on('windows'));
    expect(screen.queryByRole('radiogroup', { name: 'Runner' })).toBeNull();
  });

  it.each([
    ['macos', 'Wine or Game Porting Toolkit', {}, '/found/wine64', { kind: 'wine', wine: '/found/wine64' }],
    ['linux', 'Wine', {}, '/usr/bin/wine', { kind: 'wine', wine: '/usr/bin/wine' }],
    ['linux', 'Wine', { wine: '/mine/wine' }, '/usr/bin/wine', { kind: 'wine' }],
    ['linux', 'Wine', {}, null, { kind: 'wine' }],
    ['macos', 'CrossOver', {}, '/found/wine64', { kind: 'crossover' }],
    ['macos', 'None', { kind: 'wine', wine: '/w' }, null, { kind: 'none' }],
  ])('on %s, choosing %s (stored %j, found %j) sends the six stored fields with %j', async (platform, kind, stored, found, change) => {
    const user = userEvent.setup();
    const pane = mountPane(<GamePane />, on(platform, { ...stored, found_wine: found }));
    await user.click(screen.getByRole('radio', { name: kind }));
    expect(runnerSends(pane.actions())).toEqual([
      { type: 'set_mac_runner', runner: { ...{ kind: 'none', ...STORED }, ...stored, ...change } },
    ]);
  });

  it.each([
    [{ crossover: false, bottles: ['A'] }, 'CrossOver is not installed.', false],
    [{ crossover: true, bottles: [] }, 'No bottles yet: create one in CrossOver.', false],
    [{ crossover: true, bottles: ['A', 'B'] }, "In CrossOver, set this bottle's Graphics to D3DMetal.", true],
  ])('the bottle row with %j reads %j', (runner, hint, select) => {
    mountPane(<GamePane />, on('macos', { kind: 'crossover', ...runner }));
    expect(screen.getByText(hint)).toBeInTheDocument();
    expect(screen.queryByRole('combobox', { name: 'Bottle' }) !== null).toBe(select);
  });

  it('shows the problem, else Ready; the Wine rows send the picked program and prefix', async () => {
    const user = userEvent.setup();
    const pane = mountPane(<GamePane />, on('linux', { kind: 'wine', wine: '/w', problem: 'Choose a Wine prefix folder in Settings.' }));
    expect(screen.getByText('Choose a Wine prefix folder in Settings.')).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: 'Choose…', description: 'Wine program' }));
    await user.click(screen.getByRole('button', { name: 'Choose…', description: 'Prefix folder' }));
    expect(vi.mocked(pickFile)).toHaveBeenCalledWith('Choose the Wine program', []);
    expect(vi.mocked(pickFolder)).toHaveBeenCalledWith('Choose the Wine prefix folder');
    const base = { kind: 'wine', ...STORED, wine: '/w' };
    expect(runnerSends(pane.actions())).toEqual([
      { type: 'set_mac_runner', runner: { ...base, wine: '/opt/wine/bin/wine64' } },
      { type: 'set_mac_runner', runner: { ...base, prefix: '/home/example/.wine-quastel' } },
    ]);
  });

  it('offers the Wine found only while none is stored, and a prefix of blanks reads as none', async () => {
    const user = userEvent.setup();
    const pane = mountPane(<GamePane />, on('macos', { kind: 'wine', found_wine: '/found/wine64', prefix: '   ' }));
    expect(screen.getByText('The Wine prefix the game runs in (WINEPREFIX).')).toBeInTheDocument();
    expect(screen.getByText('Ready: Windows builds start through it.')).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: 'Use the one found' }));
    expect(runnerSends(pane.actions())).toEqual([
      { type: 'set_mac_runner', runner: { kind: 'wine', ...STORED, prefix: '   ', wine: '/found/wine64' } },
    ]);
  });
});

describe('the MetalFX rows', () => {
  it('are there only on macOS', () => {
    const { container } = mountPane(<MetalFxGroup />, on('linux', { kind: 'wine', wine: '/w' }));
    expect(container).toBeEmptyDOMElement();
  });

  it('with a problem: the switch is off limits, the choice and its Streamline row stay', () => {
    mountPane(<MetalFxGroup />, on('macos', { kind: 'crossover', problem: 'Choose a CrossOver bottle in Settings.' }));
    const toggle = screen.getByRole('switch', { name: 'DLSS through MetalFX' });
    expect(toggle).toBeDisabled();
    expect(toggle).toBeChecked();
    expect(screen.getByText('Choose a runner under Windows builds on this Mac first.')).toBeInTheDocument();
    expect(screen.getByText("NVIDIA's Streamline files")).toBeInTheDocument();
  });

  it.each([
    [{ streamline_dir: '', streamline_ok: false }, "The game's DLSS path needs them."],
    [{ streamline_dir: '/sl', streamline_ok: true }, 'Ready: /sl'],
    [{ streamline_dir: '/sl', streamline_ok: false }, 'Some of the files are missing in /sl.'],
  ])('the Streamline row with %j reads %j', (runner, hint) => {
    mountPane(<MetalFxGroup />, on('macos', { kind: 'crossover', bottle: 'A', ...runner }));
    expect(screen.getByText((text) => text.startsWith(hint))).toBeInTheDocument();
  });

  it('sends the switch and the chosen Streamline folder with the rest of the choice', async () => {
    const user = userEvent.setup();
    const pane = mountPane(<MetalFxGroup />, on('macos', { kind: 'crossover', metalfx: false }));
    expect(screen.queryByText("NVIDIA's Streamline files")).toBeNull();
    await user.click(screen.getByRole('switch', { name: 'DLSS through MetalFX' }));
    act(() => setSnap(on('macos', { kind: 'crossover', metalfx: true, streamline_dir: '' })));
    await user.click(screen.getByRole('button', { name: 'Choose…', description: "NVIDIA's Streamline files" }));
    expect(vi.mocked(pickFolder)).toHaveBeenCalledWith("Choose the folder with NVIDIA's Streamline files");
    expect(runnerSends(pane.actions())).toEqual([
      { type: 'set_mac_runner', runner: { kind: 'crossover', ...STORED, metalfx: true } },
      { type: 'set_mac_runner', runner: { kind: 'crossover', ...STORED, metalfx: true, streamline_dir: '/home/example/.wine-quastel' } },
    ]);
  });
});
