import { describe, expect, it } from 'vitest';
import { ARTWORK_COUNT, BACKDROPS, DEFAULT_BACKDROP } from '../catalogue';
import { createBackdropStore } from '../choice-store';
import { backdropBase, fnv1a, placeBackdrop } from '../placement';

const artwork = BACKDROPS.slice(0, ARTWORK_COUNT);
const shots = BACKDROPS.slice(ARTWORK_COUNT);
const countBy = <T,>(values: T[]) => {
  const counts = new Map<T, number>();
  for (const value of values) counts.set(value, (counts.get(value) ?? 0) + 1);
  return Object.fromEntries(counts);
};

describe('the picture catalogue', () => {
  it('holds 27 artwork entries then 138 screenshots in 15 groups, with unique ids', () => {
    expect(BACKDROPS).toHaveLength(165);
    expect(artwork).toHaveLength(27);
    expect(new Set(BACKDROPS.map((entry) => entry.id)).size).toBe(165);
    const runs: number[] = [];
    shots.forEach((entry, index) => {
      if (index === 0 || shots[index - 1]?.group !== entry.group) runs.push(0);
      runs[runs.length - 1] = (runs[runs.length - 1] as number) + 1;
    });
    expect(runs).toEqual([20, 19, 14, 4, 4, 4, 4, 4, 4, 27, 7, 8, 7, 6, 6]);
    expect(artwork.every((entry) => entry.group === undefined)).toBe(true);
  });

  it('names ids, names and files as the asset list does', () => {
    for (const entry of BACKDROPS) {
      expect(entry.id).toMatch(/^[a-z0-9]+(-[a-z0-9]+)*$/);
      expect(entry.name).toMatch(/^[A-Z0-9]/);
      expect(entry.thumb).toBe(`${entry.group ? '/qel7/shots/thumbs' : '/qel7/art/thumbs'}/${entry.id}.webp`);
    }
    expect(shots.every((entry) => /-\d\d$/.test(entry.id) && entry.src === `/qel7/shots/${entry.id}.webp`)).toBe(true);
    expect(artwork.slice(1).every((entry) => entry.src === `/qel7/art/${entry.id}.webp`)).toBe(true);
  });

  it('places the pictures with the values of their sets', () => {
    expect(BACKDROPS[0]).toMatchObject({ id: DEFAULT_BACKDROP, src: '/qel7/hero-bg.webp', width: 2707, screen: '/qel7/screen/hero-bg.webp', aspect: 1.3535, anchor: 0.7067, target: 0.816, ty: 1 });
    const others = artwork.slice(1);
    expect(countBy(others.map((entry) => entry.aspect))).toEqual({ [3200 / 1641]: 20, [2768 / 1641]: 6 });
    expect(countBy(others.map((entry) => entry.target))).toEqual({ 0.72: 20, 0.5: 3, 1: 2, 0.74: 1 });
    expect(countBy(others.map((entry) => entry.ty))).toEqual({ 0.2: 4, 0: 2, 0.1: 4, 0.3: 6, 0.4: 2, 0.5: 8 });
    expect(others.every((entry) => entry.anchor >= 0.464 && entry.anchor <= 1)).toBe(true);
    expect(shots.every((entry) => entry.aspect === 3200 / 1641 && entry.target === 0.72 && entry.ty === 0.3)).toBe(true);
    expect(shots.every((entry) => entry.anchor >= 0.472 && entry.anchor <= 0.751)).toBe(true);
  });
});

describe('placing a picture', () => {
  const wide = { aspect: 2, anchor: 0.75, target: 0.5, ty: 0.5 };
  it.each([
    ['a tall box: height fills, anchor lands on the target', wide, 1000, 1000, { top: 0, left: -1000, width: 2000, height: 1000 }],
    ['a wide box: width covers, overflow split by ty', wide, 1000, 300, { top: -100, left: 0, width: 1000, height: 500 }],
    ['never a gap at the left', { ...wide, anchor: 0, target: 1 }, 1000, 1000, { top: 0, left: 0, width: 2000, height: 1000 }],
    ['never a gap at the right', { ...wide, anchor: 1, target: 0 }, 1000, 1000, { top: 0, left: -1000, width: 2000, height: 1000 }],
    ['ty 1 keeps the bottom', { ...wide, ty: 1 }, 1000, 300, { top: -200, left: 0, width: 1000, height: 500 }],
  ])('%s', (_name, entry, W, H, expected) => {
    expect(placeBackdrop(entry, W, H)).toEqual(expected);
  });
});

describe('the background choice', () => {
  const storeWith = (stored: string | null) => {
    const writes: string[] = [];
    return {
      writes,
      store: { read: () => stored, write: (_key: string, value: string) => writes.push(value) },
    };
  };

  it.each([
    [null, DEFAULT_BACKDROP],
    ['not-a-picture', DEFAULT_BACKDROP],
    ['', DEFAULT_BACKDROP],
    ['glass-orchard', 'glass-orchard'],
    ['shuffle', 'shuffle'],
  ])('reads %j as %j without writing it back', (stored, expected) => {
    const { store, writes } = storeWith(stored);
    const choices = createBackdropStore(store);
    expect(choices.getChoice()).toBe(expected);
    expect(writes).toEqual([]);
  });

  it('keeps one shuffle pick for the page and follows a later choice', () => {
    const { store, writes } = storeWith('shuffle');
    const choices = createBackdropStore(store, () => 0.5);
    expect(choices.shown()).toBe(BACKDROPS[82]);
    expect(choices.shown()).toBe(BACKDROPS[82]);
    let told = 0;
    choices.subscribe(() => (told += 1));
    choices.setBackdrop('lumen-plaza');
    expect(choices.shown().id).toBe('lumen-plaza');
    expect(writes).toEqual(['lumen-plaza']);
    expect(told).toBe(1);
  });

  it('shows the default entry for an unknown stored id and works after a pick', () => {
    const choices = createBackdropStore(storeWith('gone-01').store);
    expect(choices.shown().id).toBe(DEFAULT_BACKDROP);
    choices.setBackdrop('old-harbour-03');
    expect(choices.shown().id).toBe('old-harbour-03');
  });
});

describe('slideshow base colour', () => {
  it('hashes the seed with 32-bit FNV-1a', () => {
    expect(fnv1a('')).toBe(0x811c9dc5);
    expect(fnv1a('a')).toBe(0xe40c292c);
    expect(fnv1a('foobar')).toBe(0xbf9cf968);
    expect(backdropBase('library')).toBe(backdropBase('library'));
    expect(['#1a0b24', '#06121f', '#1b0a10', '#04161a', '#120818']).toContain(backdropBase('owner/repo'));
  });
});
