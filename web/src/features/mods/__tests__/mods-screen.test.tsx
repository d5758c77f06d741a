import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { scenarioSnapshot } from '@/dev/mock/__tests__/fixtures';
import { useStore } from '@/lib/store';
import type { Action } from '@/lib/types/action';
import type { CatalogEntry, ModCatalog, ProjectRow } from '@/lib/types/view';
import { ModsScreen } from '../mods-screen';
import { CATALOG_MAX_POLLS, CATALOG_POLL_MS } from '../use-catalog';

const bridge = vi.hoisted(() => ({
  act: vi.fn<(action: Action) => Promise<unknown>>(),
  openExternal: vi.fn<(url: string) => Promise<void>>(),
}));
vi.mock('@/lib/bridge', async (original) => ({
  ...(await original<typeof import('@/lib/bridge')>()),
  act: bridge.act,
  openExternal: bridge.openExternal,
}));

const snap = scenarioSnapshot('');
const installedRepo = (snap.list.items.find((row) => row.installed) as ProjectRow).repo;

function mod(id: string, patch: Partial<CatalogEntry> = {}): CatalogEntry {
  return {
    id,
    name: `Mod ${id}`,
    version: '1.2.0',
    summary: `What ${id} does.`,
    authors: [{ name: 'Ada', github: null }, { name: 'Brin', github: null }],
    license: 'MIT',
    source: `https://example.com/${id}`,
    tags: [],
    kind: 'tool',
    language: null,
    runtimes: ['quastel'],
    requires: [],
    delivery: 'files',
    size: 2_500_000,
    icon: null,
    translations: {},
    installed: false,
    catalog: 'kvo',
    grade: null,
    thumbnail: null,
    ...patch,
  };
}

function catalog(patch: Partial<ModCatalog> = {}): ModCatalog {
  return {
    status: 'ready',
    fetching: false,
    failed: false,
    generated: '2026-01-02T00:00:00Z',
    repo: 'https://github.com/brannimore/mods',
    contribute: 'https://github.com/brannimore/mods/blob/main/CONTRIBUTING.md',
    runtimes: [
      { id: 'legacy', name: 'Legacy runtime', repos: ['someone/else'] },
      { id: 'quastel', name: 'Quastel', repos: [installedRepo.toUpperCase()] },
    ],
    mods: [],
    ...patch,
  };
}

const requests = () => bridge.act.mock.calls.map(([action]) => action);
const refreshButton = () => screen.getByRole('button', { name: 'Check for new mods' });
const cards = () => screen.getAllByTestId('mod-card');

async function settle() {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(0);
  });
}

beforeEach(() => {
  vi.useFakeTimers();
  bridge.act.mockReset();
  bridge.openExternal.mockReset().mockResolvedValue();
  useStore.setState({ snap: structuredClone(snap) });
});

afterEach(() => vi.useRealTimers());

describe('mods view loading', () => {
  it('stops polling after 25 repeats and leaves the spinner on, as the last answer says', async () => {
    bridge.act.mockResolvedValue(catalog({ status: 'loading', fetching: true }));
    render(<ModsScreen />);
    for (let step = 0; step < CATALOG_MAX_POLLS + 10; step += 1) {
      await act(async () => {
        await vi.advanceTimersByTimeAsync(CATALOG_POLL_MS);
      });
    }
    expect(requests()).toHaveLength(CATALOG_MAX_POLLS + 1);
    expect(requests()[0]).toEqual({ type: 'mod_catalog', refresh: false });
    expect(requests().slice(1).every((action) => action.type === 'mod_catalog' && action.refresh === false)).toBe(true);
    expect(refreshButton()).toHaveAttribute('aria-disabled', 'true');
    expect(screen.getByRole('status', { name: 'Loading mods' })).toBeInTheDocument();
  });

  it('stops once the answer is no longer fetching and refreshes on request', async () => {
    bridge.act
      .mockResolvedValueOnce(catalog({ status: 'loading', fetching: true }))
      .mockResolvedValue(catalog({ mods: [mod('a')] }));
    render(<ModsScreen />);
    await settle();
    await act(async () => {
      await vi.advanceTimersByTimeAsync(CATALOG_POLL_MS * 5);
    });
    expect(requests()).toHaveLength(2);
    expect(cards()).toHaveLength(1);
    fireEvent.click(refreshButton());
    await settle();
    expect(requests().at(-1)).toEqual({ type: 'mod_catalog', refresh: true });
  });

  it('keeps the focus on the refresh while the catalogue is fetched again', async () => {
    bridge.act.mockResolvedValueOnce(catalog({ mods: [mod('a')] })).mockResolvedValue(catalog({ mods: [mod('a')], fetching: true }));
    render(<ModsScreen />);
    await settle();
    refreshButton().focus();
    fireEvent.click(refreshButton());
    await settle();
    expect(refreshButton()).toHaveAttribute('aria-disabled', 'true');
    expect(refreshButton()).toHaveFocus();
  });

  it('shows the offline state with a retry when the request fails and nothing is held', async () => {
    bridge.act.mockRejectedValueOnce(new Error('This action is not available yet.')).mockResolvedValue(catalog({ mods: [mod('a')] }));
    render(<ModsScreen />);
    await settle();
    expect(screen.getByRole('alert')).toHaveTextContent('Check your connection, then try again.');
    fireEvent.click(screen.getByRole('button', { name: 'Try again' }));
    await settle();
    expect(requests().at(-1)).toEqual({ type: 'mod_catalog', refresh: true });
    expect(cards()).toHaveLength(1);
  });

  it('keeps the cards of a failed refresh and says since when', async () => {
    bridge.act
      .mockResolvedValueOnce(catalog({ mods: [mod('a')] }))
      .mockRejectedValueOnce(new Error('offline'))
      .mockResolvedValue(catalog({ mods: [mod('a')], failed: true }));
    render(<ModsScreen />);
    await settle();
    fireEvent.click(refreshButton());
    await settle();
    expect(cards()).toHaveLength(1);
    fireEvent.click(refreshButton());
    await settle();
    expect(screen.getByText("Couldn't reach the catalog. Showing the list from Jan 2, 2026.")).toBeInTheDocument();
  });

  it('asks for a newer launcher when the catalogue needs one', async () => {
    bridge.act.mockResolvedValue(catalog({ status: 'newer', failed: true }));
    render(<ModsScreen />);
    await settle();
    expect(screen.getByText('This catalog needs a newer Kelvoranth')).toBeInTheDocument();
  });

  it('lists the player’s own runtime families first when there are no mods', async () => {
    bridge.act.mockResolvedValue(catalog());
    render(<ModsScreen />);
    await settle();
    const chips = within(screen.getByTestId('empty-runtimes')).getAllByRole('listitem');
    expect(chips.map((chip) => chip.textContent)).toEqual(['Quastel', 'Legacy runtime']);
    expect(chips[0]!.querySelector('[data-yours]')).not.toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Made a mod? Add it to the catalog' }));
    expect(bridge.openExternal).toHaveBeenCalledWith(catalog().contribute);
  });
});

describe('mod card', () => {
  async function showMods(...mods: CatalogEntry[]) {
    bridge.act.mockResolvedValue(catalog({ mods }));
    render(<ModsScreen />);
    await settle();
    return cards();
  }

  it.each([
    ['a known kind with size and licence', mod('a'), 'Tool·MIT·2.4 MB'],
    ['an unknown kind as its own text', mod('a', { kind: 'shader-pack' }), 'shader-pack·MIT·2.4 MB'],
    ['NOASSERTION left out', mod('a', { license: 'NOASSERTION' }), 'Tool·2.4 MB'],
    ['a source build has no size', mod('a', { delivery: 'source', license: null }), 'Tool·Build from source'],
    ['no size when it is 0', mod('a', { size: 0, grade: 'B' }), 'Grade B·Tool·MIT'],
  ])('facts of %s', async (_, entry, facts) => {
    const [card] = await showMods(entry);
    expect(within(card!).getByTestId('mod-facts').textContent).toBe(facts);
  });

  it('names what a mod needs, by catalogue name or by id', async () => {
    const [, card] = await showMods(mod('base'), mod('addon', { requires: ['base', 'missing-one'] }));
    expect(within(card!).getByText('Needs Mod base and missing-one')).toBeInTheDocument();
    expect(within(card!).getByText('by Ada and Brin')).toBeInTheDocument();
  });

  it('marks the player’s runtime in the launcher’s own entries and leaves feed entries without one', async () => {
    const [own, feed, orphan] = await showMods(
      mod('own', { installed: true, runtimes: ['quastel', 'unknown-runtime'] }),
      mod('feed', { catalog: 'feed' }),
      mod('orphan', { runtimes: ['unknown-runtime'] }),
    );
    expect(within(own!).getByText('In your mods folder')).toBeInTheDocument();
    const chips = within(own!).getAllByRole('listitem');
    expect(chips.map((chip) => chip.textContent)).toEqual(['Quastel']);
    expect(chips[0]!.querySelector('[data-yours]')).not.toBeNull();
    expect(within(feed!).queryByText('Works with')).toBeNull();
    expect(within(orphan!).getByText('No build loads it yet')).toBeInTheDocument();
  });

  it('uses the translation of the page language when there is one', async () => {
    const [card] = await showMods(mod('a', { translations: { en: { name: 'Translated', summary: null } } }));
    expect(within(card!).getByRole('heading')).toHaveTextContent('Translated');
    expect(within(card!).getByText('What a does.')).toBeInTheDocument();
  });

  it('replaces a broken icon with the initial and drops a broken picture', async () => {
    const [card] = await showMods(mod('a', { name: 'élan', icon: 'https://example.com/i.png', thumbnail: 'https://example.com/t.png' }));
    const pictures = card!.querySelectorAll('img');
    expect(pictures).toHaveLength(2);
    pictures.forEach((picture) => fireEvent.error(picture));
    expect(card!.querySelectorAll('img')).toHaveLength(0);
    expect(within(card!).getByTestId('mod-initial')).toHaveTextContent('É');
  });

  it('opens a mod’s web page and never another kind of link', async () => {
    const [web, local] = await showMods(mod('web'), mod('local', { source: 'file:///etc/passwd' }));
    // Named by its words and the mod whose page it opens.
    const open = within(web!).getByRole('button', { name: 'Open page: Mod web' });
    fireEvent.click(open);
    expect(bridge.openExternal).toHaveBeenCalledWith('https://example.com/web');
    expect(within(local!).queryByRole('button', { name: /^Open page: / })).toBeNull();
  });
});
