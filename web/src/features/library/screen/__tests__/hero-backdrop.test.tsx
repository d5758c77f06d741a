import { act, render } from '@testing-library/react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { selectLook } from '@/lib/appearance';
import { BACKDROPS, DEFAULT_BACKDROP, setBackdrop } from '@/lib/backgrounds';
import { HeroBackdrop } from '../hero-backdrop';

const PICTURES = ['/own/first.webp', '/own/second.webp', '/own/third.webp'];
// Its hash would start a hashed slideshow on the third picture.
const SEED = 'example-one/alpha';

/** The pictures on show: an outgoing one, still fading, says it is no longer shown. */
function shownSources(container: HTMLElement): (string | null)[] {
  return [...container.querySelectorAll('img')].filter((img) => img.dataset.shown !== 'false').map((img) => img.getAttribute('src'));
}

beforeEach(() => {
  vi.useFakeTimers();
  // A player at the window: it has the focus, and they move the pointer now and then.
  vi.spyOn(document, 'hasFocus').mockReturnValue(true);
  act(() => selectLook('dark'));
});
afterEach(() => {
  vi.useRealTimers();
  act(() => {
    selectLook('dark');
    setBackdrop(DEFAULT_BACKDROP);
  });
});

/** Time passing with the player moving the pointer every second. */
const advance = (ms: number) =>
  act(() => {
    for (let left = ms; left > 0; left -= 1_000) {
      vi.advanceTimersByTime(Math.min(left, 1_000));
      window.dispatchEvent(new Event('pointermove'));
    }
  });
/** Time passing with nobody touching the page. */
const leave = (ms: number) => act(() => vi.advanceTimersByTime(ms));

describe("the player's own pictures", () => {
  // The slides' code comes just after the first frame; these tests start once it is there.
  beforeAll(async () => {
    act(() => selectLook('dark'));
    const { unmount } = render(<HeroBackdrop pictures={PICTURES} seed={SEED} still cover={0} />);
    await act(() => vi.dynamicImportSettled());
    unmount();
  });

  it('start on the first picture and move on every 10 s, wrapping round', () => {
    const { container } = render(<HeroBackdrop pictures={PICTURES} seed={SEED} still={false} cover={0} />);
    expect(shownSources(container)).toEqual([PICTURES[0]]);
    advance(9_999);
    expect(shownSources(container)).toEqual([PICTURES[0]]);
    advance(1);
    expect(shownSources(container)).toEqual([PICTURES[1]]);
    advance(10_000);
    expect(shownSources(container)).toEqual([PICTURES[2]]);
    advance(10_000);
    expect(shownSources(container)).toEqual([PICTURES[0]]);
  });

  it('hold the first picture while a game is played, and move on again once it ends', () => {
    const { container, rerender } = render(<HeroBackdrop pictures={PICTURES} seed={SEED} still cover={0} />);
    advance(60_000);
    expect(shownSources(container)).toEqual([PICTURES[0]]);
    rerender(<HeroBackdrop pictures={PICTURES} seed={SEED} still={false} cover={0} />);
    advance(10_000);
    expect(shownSources(container)).toEqual([PICTURES[1]]);
  });

  it('hold their picture while the page is at rest, and move on again after the next input', () => {
    const { container } = render(<HeroBackdrop pictures={PICTURES} seed={SEED} still={false} cover={0} />);
    advance(10_000);
    expect(shownSources(container)).toEqual([PICTURES[1]]);
    leave(120_000);
    expect(shownSources(container)).toEqual([PICTURES[1]]);
    act(() => void window.dispatchEvent(new Event('pointermove')));
    advance(10_000);
    expect(shownSources(container)).toEqual([PICTURES[2]]);
    // Behind another window it rests at once, before the wait for the next picture is over.
    advance(5_000);
    act(() => void window.dispatchEvent(new Event('blur')));
    leave(9_000);
    expect(shownSources(container)).toEqual([PICTURES[2]]);
  });

  it.each([
    ['library', '#120818'],
    [SEED, '#1a0b24'],
    ['example-two/bravo', '#1b0a10'],
  ])('the seed %s gives the base colour %s', (seed, colour) => {
    const { getByTestId } = render(<HeroBackdrop pictures={PICTURES} seed={seed} still={false} cover={0} />);
    expect(getByTestId('ambient-backdrop').style.backgroundColor).toBe(hexToRgb(colour));
  });

  it('are not shown in the light look: the box has the ground colour', () => {
    act(() => selectLook('light'));
    const { container, getByTestId } = render(<HeroBackdrop pictures={PICTURES} seed={SEED} still={false} cover={0} />);
    expect(container.querySelectorAll('img')).toHaveLength(0);
    expect(getByTestId('ambient-backdrop').className).toContain('bg-ground');
  });
});

describe('the built-in picture', () => {
  it('is placed by the chosen entry: its aspect, anchor, target and vertical split', () => {
    const { container } = render(<HeroBackdrop pictures={[]} seed={SEED} still={false} cover={0} />);
    const entry = BACKDROPS.find((backdrop) => backdrop.id === 'tidewater-gate')!;
    act(() => setBackdrop(entry.id));
    const img = container.querySelector('img')!;
    expect(img.getAttribute('src')).toBe(entry.src);
    // The engine picks the copy 1600 pixels wide whenever the covered window needs no more.
    expect(img.getAttribute('srcset')).toBe('/qel7/art/screen/tidewater-gate.webp 1600w, /qel7/art/tidewater-gate.webp 2768w');
    expect(img.getAttribute('sizes')).toBe('max(100vw, 169vh)');
    expect(img.classList).toContain('qel-art');
    expect(img.classList).not.toContain('object-cover');
    const property = (name: string) => img.style.getPropertyValue(name);
    expect([property('--art-aspect'), property('--art-anchor'), property('--art-target'), property('--art-ty')]).toEqual(
      [entry.aspect, entry.anchor, entry.target, entry.ty].map(String),
    );
  });
});

function hexToRgb(hex: string): string {
  const [r, g, b] = [1, 3, 5].map((at) => parseInt(hex.slice(at, at + 2), 16));
  return `rgb(${r}, ${g}, ${b})`;
}
