import { describe, expect, it } from 'vitest';
import type { ListFilters } from '../rows';
import { filterCount, groupRows, isPickable, portalLink, readMemoryField, rowClick, sortRows } from '../rows';
import { row, snapshotWith } from './fixtures';

const filters = (patch: Partial<ListFilters> = {}): ListFilters => ({
  search: '',
  searching: true,
  sort: 0,
  tier: 0,
  showNuked: false,
  gpuFilter: 0,
  ...patch,
});

const repos = (groups: ReturnType<typeof groupRows>) => groups.map((g) => [g.id, g.rows.map((r) => r.repo)]);

describe('groupRows', () => {
  const items = [
    row('a/fav-watched', { favorite: true, watched: true, gpu: ['NVIDIA'] }),
    row('a/watched', { watched: true, gpu: ['amd'] }),
    row('a/installed', { installed: true, gpu: ['nvidia'] }, { tier: 'watchlist' }),
    row('a/plain', { gpu: [] }),
    row('a/down-kept', { installed: true, gpu: ['nvidia'] }, { nuked: 'Taken down' }),
    row('a/down-gone', { gpu: ['nvidia'] }, { nuked: 'Taken down' }),
  ];
  const custom = [row('me/mine', { custom: true, gpu: [] })];
  const snap = snapshotWith(items, custom);

  it.each([
    {
      name: 'every row in exactly one group, in group order; a favourite that is watched stays a favourite',
      f: filters(),
      want: [
        ['favorites', ['a/fav-watched']],
        ['watched', ['a/watched']],
        ['custom', ['me/mine']],
        ['installed', ['a/installed', 'a/down-kept']],
        ['all', ['a/plain']],
      ],
    },
    {
      name: 'NVIDIA keeps custom rows and drops rows with empty gpu',
      f: filters({ gpuFilter: 1 }),
      want: [
        ['favorites', ['a/fav-watched']],
        ['custom', ['me/mine']],
        ['installed', ['a/installed', 'a/down-kept']],
      ],
    },
    {
      name: 'taken down shows with show_nuked; the watchlist tier keeps custom rows',
      f: filters({ showNuked: true, tier: 2 }),
      want: [
        ['custom', ['me/mine']],
        ['installed', ['a/installed']],
      ],
    },
    {
      name: 'the query matches name or repo, trimmed and lower-cased',
      f: filters({ search: '  A/PLA ' }),
      want: [['all', ['a/plain']]],
    },
    {
      name: 'a folded sidebar or screenshot mode ignores the query',
      f: filters({ search: 'zzz', searching: false }),
      want: [
        ['favorites', ['a/fav-watched']],
        ['watched', ['a/watched']],
        ['custom', ['me/mine']],
        ['installed', ['a/installed', 'a/down-kept']],
        ['all', ['a/plain']],
      ],
    },
    { name: 'no match leaves no groups', f: filters({ search: 'nothing here' }), want: [] },
  ])('$name', ({ f, want }) => {
    expect(repos(groupRows(snap, f, 'en'))).toEqual(want);
  });
});

describe('sortRows', () => {
  const rows = [
    row('x/b', { name: 'bravo', fps: null, personal_fps: 30 }, { stars: 5, commits7d: null }),
    row('x/a', { name: 'Alpha', fps: 40 }, { stars: null, commits7d: 2 }),
    row('x/c', { name: 'charlie', fps: null }, { stars: 9, commits7d: 2 }),
    row('x/d', { name: 'delta', fps: 60, personal_fps: 50 }, { stars: 1, commits7d: 7 }),
  ];
  it.each([
    [0, ['x/b', 'x/a', 'x/c', 'x/d']],
    [1, ['x/a', 'x/b', 'x/c', 'x/d']],
    // Measured first, highest first; the unmeasured keep their order.
    [2, ['x/d', 'x/a', 'x/b', 'x/c']],
    [3, ['x/c', 'x/b', 'x/d', 'x/a']],
    [4, ['x/d', 'x/a', 'x/c', 'x/b']],
    [5, ['x/d', 'x/b', 'x/a', 'x/c']],
  ])('order %i', (sort, want) => {
    expect(sortRows(rows, sort, 'en').map((r) => r.repo)).toEqual(want);
  });

  // Each pair of languages below orders these names differently.
  const names = ['Csiga', 'Cukor', 'Çay', 'cz', '阿', '八'].map((name) => row(`x/${name}`, { name }));
  it.each([
    ['en', ['Çay', 'Csiga', 'Cukor', 'cz', '八', '阿']],
    // "cs" is a letter of its own after "c"; "ç" one after "c"; Han by reading, then by strokes.
    ['hu', ['Çay', 'Cukor', 'cz', 'Csiga', '八', '阿']],
    ['tr', ['Csiga', 'Cukor', 'cz', 'Çay', '八', '阿']],
    ['zh-CN', ['阿', '八', 'Çay', 'Csiga', 'Cukor', 'cz']],
    ['zh-TW', ['八', '阿', 'Çay', 'Csiga', 'Cukor', 'cz']],
  ])('names in the %s page collate by its own rules', (locale, want) => {
    expect(sortRows(names, 1, locale).map((r) => r.name)).toEqual(want);
  });
});

describe('filterCount', () => {
  const base = snapshotWith([]).settings;
  it.each([
    [{}, 0],
    [{ gpu_filter: 2 }, 1],
    [{ show_nuked: true, list_sort: 3, list_tier: 1 }, 3],
    // Both memory overrides together count once.
    [{ spec_ram_gb: 16, spec_vram_gb: 8 }, 1],
    [{ gpu_filter: 1, show_nuked: true, list_sort: 1, list_tier: 2, spec_vram_gb: 4 }, 5],
  ])('%j counts %i', (patch, want) => {
    expect(filterCount({ ...base, ...patch })).toBe(want);
  });
});

describe('readMemoryField', () => {
  it.each([
    ['12,5', 12.5],
    ['16', 16],
    [' 8.0 ', 8],
    ['0', null],
    ['-4', null],
    ['', null],
    ['lots', null],
    ['1,2,3', null],
  ])('%j reads as %j', (text, want) => {
    expect(readMemoryField(text)).toBe(want);
  });
});

describe('row clicks', () => {
  const site = 'https://brannimore.example';
  it.each([
    { name: 'Ctrl on a git row picks it', r: row('a/git'), picking: true, want: { kind: 'pick' } },
    { name: 'Ctrl on a local row selects it', r: row('a/local', { kind: 'local' }), picking: true, want: { kind: 'select' } },
    { name: 'a plain click selects', r: row('a/git'), picking: false, want: { kind: 'select' } },
    {
      name: 'a lost project opens its portal page, its id encoded',
      r: row('a/down', {}, { nuked: 'gone', id: 'a b/../x?y' }),
      picking: true,
      want: { kind: 'portal', url: `${site}/projects/a%20b%2F..%2Fx%3Fy` },
    },
    { name: 'a lost project without an id opens the portal', r: row('a/down', {}, { nuked: 'gone' }), picking: false, want: { kind: 'portal', url: site } },
    { name: 'a taken-down yet installed project is picked', r: row('a/kept', { installed: true }, { nuked: 'gone' }), picking: true, want: { kind: 'pick' } },
  ])('$name', ({ r, picking, want }) => {
    expect(rowClick(r, picking, site)).toEqual(want);
  });

  it('pickable means not local and not a lost project', () => {
    expect([row('a/z', { kind: 'zip' }), row('a/l', { kind: 'local' }), row('a/d', {}, { nuked: 'x' })].map(isPickable)).toEqual([true, false, false]);
    expect(portalLink(site, 'plain-id')).toBe(`${site}/projects/plain-id`);
  });
});
