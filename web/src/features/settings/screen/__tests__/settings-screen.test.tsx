import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { beforeEach, describe, expect, it } from 'vitest';
import { scenarioSnapshot } from '@/dev/mock/__tests__/fixtures';
import { t } from '@/i18n';
import { useStore } from '@/lib/store';
import type { View } from '@/lib/types/view';
import { type SettingsPaneId, usePaneStore } from '../../pane-store';
import { isBusy, panePlatform } from '../conditions';
import { offeredPanes, shownPane } from '../panes';
import { SettingsNav } from '../settings-nav';
import { SettingsScreen } from '../settings-screen';

const windows = scenarioSnapshot('');
const withoutMods: View = { ...windows, settings: { ...windows.settings, mods: null } };
const PRIVATE: SettingsPaneId[] = ['game', 'graphics', 'launch', 'network', 'storage'];
const ALL: SettingsPaneId[] = [
  'general', 'appearance', 'background', 'game', 'graphics', 'launch', 'controller', 'mods', 'network', 'storage', 'developer', 'about',
];

beforeEach(() => {
  usePaneStore.setState({ active: 'general' });
  useStore.setState({ snap: structuredClone(windows), screenshot: false, run: (async () => null) as never });
});

describe('offered panes', () => {
  it.each([
    { name: 'a Windows snapshot', screenshot: false, snap: windows, ids: ALL },
    { name: 'no mods folder', screenshot: false, snap: withoutMods, ids: ALL.filter((id) => id !== 'mods') },
    { name: 'screenshot mode', screenshot: true, snap: windows, ids: ALL.filter((id) => !PRIVATE.includes(id)) },
    { name: 'screenshot mode without mods', screenshot: true, snap: withoutMods, ids: ['general', 'appearance', 'background', 'controller', 'developer', 'about'] },
    // Before the first snapshot it is not known whether there is a mods folder.
    { name: 'no snapshot yet', screenshot: false, snap: null, ids: ALL.filter((id) => id !== 'mods') },
  ])('$name', ({ screenshot, snap, ids }) => {
    expect(offeredPanes(t, screenshot, snap).map((pane) => pane.id)).toEqual(ids);
  });

  it('carries the labels and the descriptions only where a pane has one', () => {
    const byId = Object.fromEntries(offeredPanes(t, false, windows).map((pane) => [pane.id, pane]));
    expect(byId.launch).toEqual({ id: 'launch', label: 'Shaders and launch', description: expect.stringMatching(/^Quastel can translate/) });
    expect(byId.general).toEqual({ id: 'general', label: 'General', description: null });
    expect(byId.appearance?.label).toBe('Appearance');
    expect(byId.appearance?.description).toMatch(/^Dark is the default/);
  });

  it('falls back to the first offered pane for a stored pane that is not offered', () => {
    const offered = offeredPanes(t, true, withoutMods);
    expect(shownPane(offered, 'storage')?.id).toBe('general');
    expect(shownPane(offered, 'mods')?.id).toBe('general');
    expect(shownPane(offered, 'about')?.id).toBe('about');
  });
});

describe('shared conditions', () => {
  const job = windows.job;
  it.each([
    { name: 'idle', snap: { job: { ...job, running: false }, active_builds: 0 }, busy: false },
    { name: 'a job runs', snap: { job: { ...job, running: true }, active_builds: 0 }, busy: true },
    { name: 'a background build', snap: { job: { ...job, running: false }, active_builds: 2 }, busy: true },
    { name: 'no snapshot', snap: null, busy: false },
  ])('busy: $name', ({ snap, busy }) => {
    expect(isBusy(snap)).toBe(busy);
  });

  it.each([
    ['linux', 'Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0)', 'linux'],
    [undefined, 'Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0)', 'macos'],
    [undefined, 'Mozilla/5.0 (Windows NT 10.0; Win64; x64)', 'windows'],
    ['plan9', 'Mozilla/5.0 (X11; Linux x86_64)', 'other'],
  ] as const)('platform %s with agent %s is %s', (brand, agent, expected) => {
    expect(panePlatform(brand, agent)).toBe(expected);
  });
});

function renderScreen() {
  return render(
    <>
      <SettingsNav />
      <div style={{ height: 200 }}>
        <SettingsScreen />
      </div>
    </>,
  );
}

const nav = () => screen.getByRole('navigation', { name: 'Settings sections' });
const navLabels = () => within(nav()).getAllByRole('button').map((button) => button.textContent);
const paneTitle = () => document.getElementById('settings-section-title')?.textContent;

describe('settings frame', () => {
  it('shows General in screenshot mode while Storage is chosen, and Storage again after it', () => {
    renderScreen();
    fireEvent.click(within(nav()).getByRole('button', { name: 'Storage' }));
    expect(paneTitle()).toBe('Storage');
    expect(within(nav()).getByRole('button', { name: 'Storage' })).toHaveAttribute('aria-current', 'true');

    act(() => useStore.setState({ screenshot: true }));
    expect(paneTitle()).toBe('General');
    expect(navLabels()).toEqual(['General', 'Appearance', 'Library background', 'Controllers', 'Mods', 'Developer', 'About']);
    expect(within(nav()).getByRole('button', { name: 'General' })).toHaveAttribute('aria-current', 'true');
    // The stored choice is kept for later.
    expect(usePaneStore.getState().active).toBe('storage');

    act(() => useStore.setState({ screenshot: false }));
    expect(paneTitle()).toBe('Storage');
  });

  it('names the section by its heading, describes it, and marks every button as controlling the pane', () => {
    renderScreen();
    fireEvent.click(within(nav()).getByRole('button', { name: 'Network' }));
    const section = screen.getByRole('region', { name: 'Network' });
    expect(within(section).getByText(/^Use a local HTTP proxy/)).toBeInTheDocument();
    for (const button of within(nav()).getAllByRole('button')) expect(button).toHaveAttribute('aria-controls', 'settings-pane');
    expect(document.getElementById('settings-pane')).toContainElement(section);
  });

  it('goes back to the top for a new pane, and keeps the place for the same pane', () => {
    renderScreen();
    const pane = document.getElementById('settings-pane') as HTMLElement;
    pane.scrollTop = 400;
    act(() => useStore.setState({ snap: { ...structuredClone(windows), version: '9.9.9' } }));
    expect(pane.scrollTop).toBe(400);
    fireEvent.click(within(nav()).getByRole('button', { name: 'About' }));
    expect(pane.scrollTop).toBe(0);
  });

  it('lists the panes without Mods and an empty caption before the first snapshot', () => {
    useStore.setState({ snap: null });
    render(<SettingsNav />);
    expect(navLabels()).not.toContain('Mods');
    expect(navLabels()).toHaveLength(11);
    expect(within(nav()).getByText('Settings')).toBeInTheDocument();
    expect(nav().querySelector('p')?.textContent).toBe('');
  });

  it('captions the list with the brand and version', () => {
    render(<SettingsNav />);
    expect(nav().querySelector('p')?.textContent).toBe(`${windows.brand.name} ${windows.version}`);
  });
});
