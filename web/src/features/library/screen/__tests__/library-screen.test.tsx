import { act, fireEvent, render, screen } from '@testing-library/react';
import { beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { useStore } from '@/lib/store';
import type { View } from '@/lib/types/view';
import { row, snapshotWith } from '../../list/__tests__/fixtures';
import { detailsPanel } from '../late-details';
import { LibraryScreen } from '../library-screen';
import { heroScale, snapTarget } from '../scroll';
import { tabForKey } from '../tab-strip';

vi.mock('@/components/backgrounds', async (load) => ({
  ...(await load<typeof import('@/components/backgrounds')>()),
  // WebGL does not exist here; the mark's still drawing is enough.
  LiquidLogo: () => <span />,
}));

const run = vi.fn(async () => undefined);

// The details panel arrives just after the first frame; here it starts there (the browser tests see it arrive).
beforeAll(() => detailsPanel.load());

beforeEach(() => {
  run.mockClear();
  useStore.setState({ snap: null, tab: 'overview', screenshot: false, view: 'library', run });
});

function show(snap: View) {
  act(() => useStore.setState({ snap }));
}

describe('selection when none is made', () => {
  const listed = [row('a/first'), row('a/installed', { installed: true })];
  it.each([
    ['loading: nothing', { list: { status: 'loading', error: null, items: listed } }, null],
    ['ready: the first installed row', {}, 'a/installed'],
    ['a custom installed row counts first', { custom: [row('me/own', { custom: true, installed: true })] }, 'me/own'],
    ['nothing installed: the first listed', { list: { status: 'ready', error: null, items: [row('a/x'), row('a/y')] } }, 'a/x'],
  ])('%s', (_name, patch, want) => {
    show({ ...snapshotWith(listed), selected: null, ...(patch as Partial<View>) });
    render(<LibraryScreen />);
    if (want) expect(run).toHaveBeenCalledWith({ type: 'select', repo: want });
    else expect(run).not.toHaveBeenCalled();
  });

  it('shows the list error and Try again asks for the list', () => {
    show({ ...snapshotWith([]), selected: null, list: { status: 'error', error: 'HTTP 503', items: [] } });
    render(<LibraryScreen />);
    expect(screen.getByRole('heading', { name: "The project list didn't arrive" })).toBeInTheDocument();
    expect(screen.getByText('HTTP 503')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Try again' }));
    expect(run).toHaveBeenCalledWith({ type: 'refresh_projects' });
  });

  it('shows the loading placeholder before the first snapshot', () => {
    render(<LibraryScreen />);
    expect(screen.getByRole('status', { name: 'Loading the library' })).toBeInTheDocument();
  });
});

describe('tabs', () => {
  const selected = (patch: Partial<View> = {}) => ({ ...snapshotWith([row('a/p', { installed: true })]), selected: 'a/p', ...patch });

  it('hides four tabs in screenshot mode and keeps Overview and Graphics', () => {
    show(selected());
    act(() => useStore.setState({ screenshot: true, tab: 'notes' }));
    render(<LibraryScreen />);
    expect(screen.getByRole('tabpanel')).toHaveTextContent('Hidden in Screenshot mode.');
    fireEvent.click(screen.getByRole('tab', { name: 'Graphics' }));
    expect(screen.getByRole('tabpanel')).not.toHaveTextContent('Hidden in Screenshot mode.');
  });

  it('marks Activity while any per-project build runs, with the main job idle', () => {
    show(selected());
    const view = render(<LibraryScreen />);
    expect(screen.queryByRole('img', { name: 'Running' })).toBeNull();
    show(selected({ active_builds: 1 }));
    view.rerender(<LibraryScreen />);
    expect(screen.getByRole('tab', { name: /Activity/ })).toContainElement(screen.getByRole('img', { name: 'Running' }));
  });

  it.each([
    ['overview', 'ArrowLeft', false, 'activity'],
    ['activity', 'ArrowRight', false, 'overview'],
    ['overview', 'ArrowLeft', true, 'graphics'],
    ['overview', 'ArrowRight', true, 'activity'],
    ['changes', 'Home', false, 'overview'],
    ['changes', 'End', true, 'activity'],
    ['changes', 'Enter', false, null],
  ] as const)('%s + %s (rtl %s) goes to %s', (from, key, rtl, want) => {
    expect(tabForKey(from, key, rtl)).toBe(want);
  });
});

describe('scrolling', () => {
  it.each([
    // 15 % down the way to the panel snaps to it; 85 % on the way up snaps to the top.
    [150, 1000, true, 1000],
    [100, 1000, true, 0],
    [850, 1000, false, 0],
    [900, 1000, false, 1000],
    [0, 1000, true, null],
    [1000, 1000, false, null],
  ])('at %i of %i (down %s) settles at %j', (top, panel, down, want) => {
    expect(snapTarget(top, panel, down)).toBe(want);
  });

  it.each([
    [1320, 860, 1],
    [660, 860, 0.72],
    [1100, 860, 0.833],
    [2000, 700, 0.814],
  ])('scales %ix%i by %f', (width, height, want) => {
    expect(heroScale(width, height)).toBe(want);
  });
});

describe('View log', () => {
  const building = () => {
    const snap = snapshotWith([row('a/p', { installed: true })]);
    return { ...snap, selected: 'a/p', job: { ...snap.job, running: true, repo: 'a/p', stage: 'Building', failed: false } };
  };

  it('brings the details in even when a slow frame pauses its scroll past the snap delay', () => {
    vi.useFakeTimers();
    // jsdom lays nothing out and scrolls nothing: the column's scrolling is played by hand.
    const { scrollIntoView, scrollTo: scrollToBefore } = Element.prototype;
    vi.stubGlobal('matchMedia', (media: string) => ({ matches: false, media, addEventListener() {}, removeEventListener() {} }));
    try {
      const intoView = vi.fn();
      const scrollTo = vi.fn();
      Object.assign(Element.prototype, { scrollIntoView: intoView, scrollTo });
      show(building());
      render(<LibraryScreen />);
      const column = screen.getByTestId('library-screen').querySelector<HTMLElement>('.overflow-y-auto')!;
      const panel = screen.getByRole('tabpanel').closest('section')!;
      Object.defineProperty(panel, 'offsetTop', { configurable: true, value: 900 });
      Object.defineProperties(column, { clientHeight: { value: 800 }, scrollHeight: { value: 2600 } });
      fireEvent.click(screen.getByRole('button', { name: 'View log' }));
      expect(useStore.getState().tab).toBe('activity');
      expect(intoView).toHaveBeenCalledWith({ behavior: 'smooth', block: 'start' });
      // The first step of the smooth scroll, then a frame that takes longer than the snap waits.
      column.scrollTop = 40;
      fireEvent.scroll(column);
      act(() => vi.advanceTimersByTime(1_000));
      expect(scrollTo).not.toHaveBeenCalled();
      // Once it has arrived, a scroll of the player's own settles as before.
      column.scrollTop = 900;
      fireEvent.scroll(column);
      fireEvent.wheel(column);
      column.scrollTop = 700;
      fireEvent.scroll(column);
      act(() => vi.advanceTimersByTime(1_000));
      expect(scrollTo).toHaveBeenCalledWith(expect.objectContaining({ top: 0 }));
    } finally {
      Object.assign(Element.prototype, { scrollIntoView, scrollTo: scrollToBefore });
      vi.unstubAllGlobals();
      vi.useRealTimers();
    }
  });
});
