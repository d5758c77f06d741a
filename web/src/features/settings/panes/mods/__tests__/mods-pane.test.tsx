import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { scenarioSnapshot } from '@/dev/mock/__tests__/fixtures';
import { useStore } from '@/lib/store';
import type { Action } from '@/lib/types/action';
import type { LocalModsView } from '@/lib/types/view';
import { ModsPane } from '../mods-pane';

const toasts = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn() }));
vi.mock('@/lib/toast', () => ({ toast: toasts }));
const picker = vi.hoisted(() => ({ pickFile: vi.fn<(title: string, filters: unknown) => Promise<string | null>>() }));
vi.mock('@/lib/bridge', async (original) => ({
  ...(await original<typeof import('@/lib/bridge')>()),
  pickFile: picker.pickFile,
}));

const base = scenarioSnapshot('');
const FOLDER = 'C:\\Users\\someone\\AppData\\Local\\Quastel\\mods';
const mods = (patch: Partial<LocalModsView> = {}): LocalModsView => ({
  folder: FOLDER,
  bindings: true,
  items: [
    { file: 'overlay.dll', entry: 'overlay.dll', on: true, bytes: 412_000 },
    { file: 'fps.dll', entry: 'fps.dll.off', on: false, bytes: 128_000 },
  ],
  ...patch,
});

let sent: { action: Action; success?: string }[] = [];
let answer: unknown = null;

function show(localMods: LocalModsView | null = mods(), screenshot = false) {
  useStore.setState({ screenshot, snap: { ...structuredClone(base), settings: { ...base.settings, mods: localMods } } });
  return render(<ModsPane />);
}

beforeEach(() => {
  sent = [];
  answer = null;
  toasts.success.mockReset();
  picker.pickFile.mockReset();
  useStore.setState({
    run: (async (action: Action, success?: string) => {
      sent.push({ action, success });
      return answer;
    }) as never,
  });
});

describe('mods pane', () => {
  it('labels a switched-off mod by its file and sends it back under its entry', () => {
    show();
    expect(screen.getByText('fps.dll')).toBeVisible();
    expect(screen.queryByText('fps.dll.off')).toBeNull();
    expect(screen.getByText(/· Off: kept in the folder, not loaded\.$/)).toBeVisible();
    const load = screen.getByRole('switch', { name: 'Load fps.dll' });
    expect(load).not.toBeChecked();
    fireEvent.click(load);
    fireEvent.click(screen.getByRole('switch', { name: 'Load overlay.dll' }));
    expect(sent.map((call) => call.action)).toEqual([
      { type: 'mod_set_on', entry: 'fps.dll.off', on: true },
      { type: 'mod_set_on', entry: 'overlay.dll', on: false },
    ]);
  });

  it('asks before removing, one mod at a time, and Keep leaves it', () => {
    show();
    const [first, second] = screen.getAllByRole('button', { name: /^Remove: / });
    fireEvent.click(first as HTMLElement);
    expect(screen.getByRole('button', { name: 'Remove overlay.dll' })).toBeVisible();
    fireEvent.click(second as HTMLElement);
    // Arming the second disarms the first.
    expect(screen.queryByRole('button', { name: 'Remove overlay.dll' })).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Keep' }));
    expect(screen.getAllByRole('button', { name: /^Remove: / })).toHaveLength(2);
    expect(sent).toEqual([]);

    fireEvent.click(screen.getAllByRole('button', { name: /^Remove: / })[1] as HTMLElement);
    fireEvent.click(screen.getByRole('button', { name: 'Remove fps.dll' }));
    expect(sent).toEqual([{ action: { type: 'mod_remove', entry: 'fps.dll.off' }, success: 'fps.dll removed.' }]);
    expect(screen.getAllByRole('button', { name: /^Remove: / })).toHaveLength(2);
  });

  it('adds a chosen DLL and names the file the back end answers with', async () => {
    picker.pickFile.mockResolvedValueOnce('D:\\Downloads\\new-mod.dll');
    answer = 'new-mod.dll';
    show();
    fireEvent.click(screen.getByRole('button', { name: 'Add a mod…' }));
    await waitFor(() => expect(toasts.success).toHaveBeenCalledWith('new-mod.dll added. It loads at the next start.'));
    expect(picker.pickFile).toHaveBeenCalledWith('Choose a mod DLL', [{ name: 'Mod DLL', extensions: ['dll'] }]);
    expect(sent.map((call) => call.action)).toEqual([{ type: 'mod_add', path: 'D:\\Downloads\\new-mod.dll' }]);
  });

  it('sends nothing when the picker is cancelled, and no toast for a refused mod', async () => {
    picker.pickFile.mockResolvedValueOnce(null).mockResolvedValueOnce('D:\\x.txt');
    show();
    fireEvent.click(screen.getByRole('button', { name: 'Add a mod…' }));
    await waitFor(() => expect(picker.pickFile).toHaveBeenCalledTimes(1));
    expect(sent).toEqual([]);
    answer = undefined;
    fireEvent.click(screen.getByRole('button', { name: 'Add a mod…' }));
    await waitFor(() => expect(sent).toHaveLength(1));
    expect(toasts.success).not.toHaveBeenCalled();
  });

  it('shows the folder path except in screenshot mode, and opens the folder and bindings.ini', () => {
    const view = show();
    expect(screen.getByText(FOLDER)).toBeVisible();
    fireEvent.click(screen.getByRole('button', { name: 'Open folder' }));
    fireEvent.click(screen.getByRole('button', { name: 'Show bindings.ini' }));
    expect(sent.map((call) => call.action)).toEqual([
      { type: 'open', what: 'mods' },
      { type: 'open', what: 'bindings' },
    ]);
    view.unmount();
    show(mods(), true);
    expect(screen.queryByText(FOLDER)).toBeNull();
    expect(screen.getByText('Mods folder')).toBeVisible();
  });

  it('says the folder is empty and that bindings.ini comes later', () => {
    show(mods({ items: [], bindings: false }));
    expect(screen.getByText('No mods yet. Add a DLL, or put one in the folder.')).toBeVisible();
    expect(screen.getByText(/changes them while you play\. bindings\.ini is written the first time/)).toBeVisible();
  });

  it('shows nothing without a mods folder', () => {
    const { container } = show(null);
    expect(container).toBeEmptyDOMElement();
  });
});
