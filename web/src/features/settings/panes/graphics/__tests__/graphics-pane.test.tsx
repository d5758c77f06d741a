import { fireEvent, render, screen, within } from '@testing-library/react';
import { beforeEach, describe, expect, it } from 'vitest';
import { scenarioSnapshot } from '@/dev/mock/__tests__/fixtures';
import { useStore } from '@/lib/store';
import type { Action } from '@/lib/types/action';
import type { View } from '@/lib/types/view';
import { GraphicsPane } from '../graphics-pane';

let sent: Action[] = [];

function setSnap(patch: (snap: View) => void = () => {}) {
  const snap = structuredClone(scenarioSnapshot(''));
  patch(snap);
  useStore.setState({ snap });
}

beforeEach(() => {
  sent = [];
  setSnap();
  useStore.setState({
    run: (async (action: Action) => {
      sent.push(action);
      return null;
    }) as never,
  });
});

const upscaling = () => screen.getByRole('region', { name: /^Upscaling/ });
/** The settings row a label heads: its nearest ancestor that also holds the row's buttons. */
function rowOf(label: string): HTMLElement {
  let node: HTMLElement | null = screen.getByText(label);
  while (node && !node.querySelector('button')) node = node.parentElement;
  if (!node) throw new Error(`no row holds ${label}`);
  return node;
}

describe('graphics defaults', () => {
  it('sends the whole default record with only the changed field replaced', () => {
    const graphics = { series_s: false, render_scale: 0.67, fix_8gb: true, bright_shadows: false, fullscreen: true, output: 'P1080', memory: 'Light' } as const;
    setSnap((snap) => void (snap.settings.graphics = { ...graphics }));
    render(<GraphicsPane />);
    fireEvent.click(screen.getByRole('switch', { name: 'Brighter shadows' }));
    expect(sent).toEqual([{ type: 'set_default_graphics', graphics: { ...graphics, bright_shadows: true } }]);
  });
});

describe('upscaling group', () => {
  it.each([
    ['missing', { busy: false, status: null, ready: false }, "Not here yet. Press Get NVIDIA's files (about 276 MB from NVIDIA's GitHub).", true],
    ['ready', { busy: false, status: null, ready: true }, 'Ready: checked and kept in the Ostrel folder.', true],
    ['last attempt', { busy: false, status: 'The download failed.', ready: true }, 'The download failed.', true],
    ['fetching', { busy: true, status: 'Downloading 120 of 276 MB', ready: false }, 'Downloading 120 of 276 MB', false],
    ['fetching, no word yet', { busy: true, status: null, ready: true }, null, false],
  ] as const)("NVIDIA's files %s", (_name, nvidia, hint, enabled) => {
    setSnap((snap) => void Object.assign(snap.settings.nvidia, nvidia));
    render(<GraphicsPane />);
    const row = rowOf("NVIDIA's files (DLSS, frame generation)");
    const button = within(row).getByRole('button', { name: "Get NVIDIA's files" });
    expect(row.textContent).toBe(`NVIDIA's files (DLSS, frame generation)${hint ?? ''}Get NVIDIA's files`);
    if (enabled) {
      fireEvent.click(button);
      expect(sent).toEqual([{ type: 'get_nvidia_files' }]);
    } else {
      expect(button).toBeDisabled();
    }
  });

  it.each([
    ['not set', null, true, 'Not set. Choose the amd_fidelityfx_upscaler_dx12.dll from your own AMD or FSR download.', false],
    ['chosen', 'C:\\FSR\\amd_fidelityfx_upscaler_dx12.dll', true, 'C:\\FSR\\amd_fidelityfx_upscaler_dx12.dll', true],
    ['deleted since', 'C:\\FSR\\amd_fidelityfx_upscaler_dx12.dll', false, 'The file is gone: choose it again.', true],
  ] as const)('the FSR DLL %s', (_name, path, ok, hint, clearable) => {
    setSnap((snap) => Object.assign(snap.settings, { fsr_dll: path, fsr_ok: ok }));
    render(<GraphicsPane />);
    const row = rowOf('FSR upscaler DLL');
    expect(within(row).getByText(hint)).toBeInTheDocument();
    const clear = within(row).queryByRole('button', { name: 'Clear' });
    expect(clear !== null).toBe(clearable);
    if (clear) {
      fireEvent.click(clear);
      expect(sent).toEqual([{ type: 'set_fsr_dll', path: null }]);
    }
  });

  it('names MetalFX instead of NVIDIA on a Mac and leaves the NVIDIA row out', () => {
    setSnap((snap) => void (snap.brand.platform = 'macos'));
    render(<GraphicsPane />);
    expect(upscaling()).toHaveAccessibleName('Upscaling (MetalFX and AMD)');
    expect(screen.queryByText("NVIDIA's files (DLSS, frame generation)")).toBeNull();
    expect(within(upscaling()).getByText('FSR upscaler DLL')).toBeInTheDocument();
  });
});
