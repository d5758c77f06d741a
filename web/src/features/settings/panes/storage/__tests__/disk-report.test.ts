import { describe, expect, it } from 'vitest';
import { type StorageProject, clearKey, freeableBytes, isStorageReport, pressClear, shownProjects } from '../disk-report';

const row = (slug: string, sizes: Partial<Omit<StorageProject, 'slug' | 'repo' | 'label'>> = {}): StorageProject => ({
  slug,
  repo: slug.replace('_', '/'),
  label: slug,
  sources: 0,
  builds: 0,
  previous: 0,
  cache: 0,
  saves: 0,
  ...sizes,
});

describe('the disk report', () => {
  it.each([
    ['largest first over all five parts', [row('a', { sources: 5 }), row('b', { saves: 9 }), row('c', { previous: 3, cache: 4 })], ['b', 'c', 'a']],
    ['equal totals keep the report order', [row('x', { builds: 4 }), row('y', { cache: 4 }), row('z', { saves: 4 })], ['x', 'y', 'z']],
    ['projects of zero bytes are dropped', [row('empty'), row('full', { builds: 1 }), row('empty2')], ['full']],
    ['a report of only empty projects shows none', [row('a'), row('b')], []],
  ])('%s', (_name, projects, order) => {
    const shown = shownProjects({ total_bytes: 0, other_bytes: 0, projects });
    expect(shown.map((project) => project.slug)).toEqual(order);
  });

  it('totals each project and frees only previous builds and caches', () => {
    const shown = shownProjects({
      total_bytes: 0,
      other_bytes: 0,
      projects: [row('a', { sources: 1, builds: 2, previous: 4, cache: 8, saves: 16 }), row('b', { previous: 32 })],
    });
    expect(shown.map((project) => project.total)).toEqual([32, 31]);
    expect(freeableBytes(shown)).toBe(44);
    expect(freeableBytes([])).toBe(0);
  });

  it.each([
    ['the back end answer', { total_bytes: 1, other_bytes: 0, projects: [row('a')] }, true],
    ['without free space', { total_bytes: 1, other_bytes: 0, free_bytes: null, projects: [] }, true],
    ['nothing', null, false],
    ['the wrong field names', { total: 1, other: 0, projects: [] }, false],
    ['a row without a slug', { total_bytes: 1, other_bytes: 0, projects: [{ repo: 'a/b' }] }, false],
  ])('takes %s as a report: %s', (_name, answer, ok) => {
    expect(isStorageReport(answer)).toBe(ok);
  });
});

describe('arming a clear button', () => {
  const cacheA = clearKey('cache', 'a');
  const previousA = clearKey('previous', 'a');
  const previousB = clearKey('previous', 'b');

  it.each([
    ['a first click arms', [cacheA], [false], cacheA],
    ['a second click clears and disarms', [cacheA, cacheA], [false, true], null],
    ['another button takes the arming over', [cacheA, previousB], [false, false], previousB],
    ['the first button, clicked again after that, arms anew', [cacheA, previousB, cacheA], [false, false, false], cacheA],
    ['the other part of the same project is another button', [cacheA, previousA], [false, false], previousA],
  ])('%s', (_name, clicks, clears, armedAtEnd) => {
    let armed: string | null = null;
    const cleared: boolean[] = [];
    for (const key of clicks) {
      const next = pressClear(armed, key);
      armed = next.armed;
      cleared.push(next.clear);
    }
    expect(cleared).toEqual(clears);
    expect(armed).toBe(armedAtEnd);
  });
});
