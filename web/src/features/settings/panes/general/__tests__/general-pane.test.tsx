import { fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { scenarioSnapshot } from '@/dev/mock/__tests__/fixtures';
import { useStore } from '@/lib/store';
import type { Action } from '@/lib/types/action';
import type { UpdaterView, View } from '@/lib/types/view';
import { GeneralPane } from '../general-pane';
import { updateRow } from '../update-row';

const opened = vi.hoisted(() => ({ urls: [] as string[] }));
vi.mock('@/lib/bridge', async (original) => ({
  ...(await original<typeof import('@/lib/bridge')>()),
  openExternal: async (url: string) => void opened.urls.push(url),
}));

const base = scenarioSnapshot('');
const NOW = Date.UTC(2026, 11, 16, 10, 0, 0);
const RELEASES = 'https://example.invalid/releases';
const updater = (patch: Partial<UpdaterView> = {}): UpdaterView => ({
  state: 'current', tag: null, error: null, restart_error: null, releases: RELEASES, self_update: true, got: 0, total: 0, limited_until: null,
  ...patch,
});

let sent: Action[] = [];

function show(patch: (snap: View) => View = (snap) => snap) {
  useStore.setState({ snap: patch(structuredClone(base)) });
  return render(<GeneralPane />);
}
const withUpdater = (u: Partial<UpdaterView>, busy = false) => (snap: View): View => ({
  ...snap,
  updater: updater(u),
  job: { ...snap.job, running: busy },
  active_builds: 0,
});

beforeEach(() => {
  sent = [];
  opened.urls = [];
  useStore.setState({
    screenshot: false,
    run: (async (action: Action) => {
      sent.push(action);
      return null;
    }) as never,
  });
});
afterEach(() => vi.useRealTimers());

describe('update row', () => {
  it.each([
    { u: { state: 'available', tag: 'v2.3.0' }, label: { key: 'settings.updates.available', tag: 'v2.3.0' }, control: { kind: 'install', text: 'settings.updates.install' } },
    { u: { state: 'available', tag: null, self_update: false }, label: { key: 'settings.updates.available', tag: '' }, control: { kind: 'install', text: 'shell.update.page' } },
    { u: { state: 'downloaded' }, label: { key: 'settings.updates.ready' }, control: { kind: 'restart' } },
    { u: { state: 'checking' }, label: { key: 'settings.updates.checking' }, control: { kind: 'spinner' } },
    { u: { state: 'downloading' }, label: { key: 'settings.updates.downloading' }, control: { kind: 'spinner' } },
    { u: { state: 'failed' }, label: { key: 'settings.updates.failed' }, control: { kind: 'check' } },
    { u: { state: 'idle' }, label: { key: 'settings.updates.current' }, control: { kind: 'check' } },
    { u: { state: 'current' }, label: { key: 'settings.updates.current' }, control: { kind: 'check' } },
  ] as const)('$u.state (tag $u.tag)', ({ u, label, control }) => {
    const model = updateRow(updater(u), NOW);
    expect(model.label).toEqual(label);
    expect(model.control).toEqual(control);
  });

  it.each([
    { name: 'a restart error wins', u: { state: 'failed', restart_error: 'Could not restart.', error: 'x', limited_until: NOW + 60_000 }, hint: { kind: 'text', text: 'Could not restart.' }, releases: 'page' },
    { name: 'limited in the future', u: { state: 'failed', error: 'x', limited_until: NOW + 30 * 60_000 }, hint: { kind: 'limited', until: NOW + 30 * 60_000 }, releases: 'page' },
    { name: 'limit passed', u: { state: 'failed', error: 'Rate limited.', limited_until: NOW - 1 }, hint: { kind: 'text', text: 'Rate limited.' }, releases: 'page' },
    { name: 'no limit', u: { state: 'current' }, hint: null, releases: 'notes' },
  ] as const)('hint: $name', ({ u, hint, releases }) => {
    const model = updateRow(updater(u), NOW);
    expect(model.hint).toEqual(hint);
    expect(model.releases).toBe(releases);
  });
});

describe('general pane', () => {
  it('switches screenshot mode on the page alone and says the other panes are hidden', () => {
    show();
    expect(screen.queryByText('The other settings are hidden in Screenshot mode.')).toBeNull();
    fireEvent.click(screen.getByRole('switch', { name: 'Screenshot mode' }));
    expect(useStore.getState().screenshot).toBe(true);
    expect(screen.getByText('The other settings are hidden in Screenshot mode.')).toBeVisible();
    expect(sent).toEqual([]);
  });

  it('sends the sharing prompt and the update warning switches with their new values', () => {
    show((snap) => ({ ...snap, settings: { ...snap.settings, never_ask_share: false, skip_update_warning: false } }));
    fireEvent.click(screen.getByRole('switch', { name: 'Never ask to share sessions' }));
    const warn = screen.getByRole('switch', { name: 'Warn before updating a project' });
    expect(warn).toBeChecked();
    fireEvent.click(warn);
    expect(sent).toEqual([
      { type: 'set_never_ask_share', value: true },
      { type: 'set_update_warning', show: false },
    ]);
  });

  it('names the version and offers Check now and the release notes while up to date', () => {
    show(withUpdater({ state: 'current' }));
    expect(screen.getByText(`Version ${base.version}`)).toBeVisible();
    fireEvent.click(screen.getByRole('button', { name: 'Check now' }));
    fireEvent.click(screen.getByRole('button', { name: 'Release notes' }));
    expect(sent).toEqual([{ type: 'check_update' }]);
    expect(opened.urls).toEqual([RELEASES]);
  });

  it('reads Download page without a self-update and still sends update_now', () => {
    show(withUpdater({ state: 'available', tag: 'v2.3.0', self_update: false }));
    expect(screen.getByText('v2.3.0 is available')).toBeVisible();
    fireEvent.click(screen.getByRole('button', { name: 'Download page' }));
    expect(sent).toEqual([{ type: 'update_now' }]);
    expect(opened.urls).toEqual([]);
  });

  it.each([
    { state: 'available', button: 'Update and restart', enabled: false },
    { state: 'downloaded', button: 'Restart now', enabled: false },
    { state: 'failed', button: 'Check now', enabled: true },
  ])('while a job runs, $button is enabled: $enabled', ({ state, button, enabled }) => {
    show(withUpdater({ state, tag: 'v2.3.0' }, true));
    const found = screen.getByRole('button', { name: button });
    if (enabled) expect(found).toBeEnabled();
    else expect(found).toBeDisabled();
  });

  it('names the clock time while requests are limited, and the primary Download page opens the releases', () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(NOW);
    show(withUpdater({ state: 'failed', tag: 'v2.3.0', error: 'Rate limited.', limited_until: NOW + 30 * 60_000 }));
    expect(screen.getByText(/Try again after \S*\d\d.\d\d/)).toBeVisible();
    expect(screen.queryByText('Rate limited.')).toBeNull();
    const page = screen.getByRole('button', { name: 'Download page' });
    fireEvent.click(page);
    expect(opened.urls).toEqual([RELEASES]);
    expect(within(page.parentElement as HTMLElement).getByRole('button', { name: 'Check now' })).toBeEnabled();
  });

  it('falls back to the error once the limit has passed', () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(NOW);
    show(withUpdater({ state: 'failed', tag: 'v2.3.0', error: 'Rate limited.', limited_until: NOW - 60_000 }));
    expect(screen.getByText('Rate limited.')).toBeVisible();
  });
});
