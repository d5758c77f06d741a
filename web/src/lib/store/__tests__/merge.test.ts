import { describe, expect, it } from 'vitest';
import { scenarioSnapshot } from '@/dev/mock/__tests__/fixtures';
import { allRows, mergeSnapshot, takeLogCounts } from '../merge';

/** Two snapshots read from the same state: equal content, separate objects. */
function twoReadings(query = '?state=job&queue') {
  return [scenarioSnapshot(query), scenarioSnapshot(query)] as const;
}

describe('mergeSnapshot', () => {
  it('keeps the old snapshot whole when the new one has equal content', () => {
    const [old, fresh] = twoReadings();
    expect(fresh).not.toBe(old);
    expect(mergeSnapshot(old, fresh)).toBe(old);
  });

  it('replaces only the changed row and what contains it', () => {
    const [old, fresh] = twoReadings();
    fresh.list.items[3]!.favorite = true;
    const merged = mergeSnapshot(old, fresh);
    expect(merged).not.toBe(old);
    expect(merged.list).not.toBe(old.list);
    expect(merged.list.items[3]).not.toBe(old.list.items[3]);
    expect(merged.list.items[3]!.favorite).toBe(true);
    merged.list.items.forEach((row, index) => {
      if (index !== 3) expect(row).toBe(old.list.items[index]);
    });
    expect(merged.settings).toBe(old.settings);
    expect(merged.job).toBe(old.job);
  });

  it('keeps every existing row when one row is added at the end', () => {
    const [old, fresh] = twoReadings();
    fresh.list.items.push({ ...fresh.list.items[0]!, repo: 'example/added' });
    const merged = mergeSnapshot(old, fresh);
    expect(merged.list.items).toHaveLength(old.list.items.length + 1);
    old.list.items.forEach((row, index) => expect(merged.list.items[index]).toBe(row));
    expect(merged.list.items.at(-1)!.repo).toBe('example/added');
  });

  it.each([
    ['a key missing from the new object', { a: 1, b: 2 }, { a: 1 }, { a: 1 }],
    ['a key that replaces another', { a: 1, b: 2 }, { a: 1, c: 2 }, { a: 1, c: 2 }],
    ['a list that becomes an object', { a: [1] }, { a: { 0: 1 } }, { a: { 0: 1 } }],
    ['a value that becomes null', { a: { x: 1 } }, { a: null }, { a: null }],
    ['a shorter list', { a: [1, 2, 3] }, { a: [1, 2] }, { a: [1, 2] }],
  ])('gives a new object for %s', (_name, old, fresh, want) => {
    const merged = mergeSnapshot(old, fresh);
    expect(merged).not.toBe(old);
    expect(merged).toEqual(want);
    expect(Object.keys(merged)).toEqual(Object.keys(want));
  });
});

it('keeps a parsed "__proto__" key as data, never as the prototype', () => {
  const old = JSON.parse('{"a":1,"__proto__":{"x":1}}');
  const merged = mergeSnapshot(old, JSON.parse('{"a":2,"__proto__":{"x":1}}'));
  expect(Object.getPrototypeOf(merged)).toBe(Object.prototype);
  expect(Object.getOwnPropertyDescriptor(merged, '__proto__')?.value).toBe(old['__proto__']);
  expect(merged.a).toBe(2);
});

describe('takeLogCounts', () => {
  it('moves the main job and every build job count out of the snapshot', () => {
    const snap = scenarioSnapshot('?state=job&queue');
    const building = allRows(snap).filter((row) => row.build_job);
    expect(building.length).toBeGreaterThan(0);
    const counts = takeLogCounts(snap);
    expect(counts['']).toBe(40);
    for (const row of building) {
      expect(counts[row.repo]).toBe(2);
      expect(row.build_job!.log_lines).toBe(0);
    }
    expect(snap.job.log_lines).toBe(0);
    expect(Object.keys(counts)).toHaveLength(building.length + 1);
  });

  it('leaves the snapshot untouched by identity when only a log grew', () => {
    const [old, fresh] = twoReadings();
    const oldLogs = takeLogCounts(old);
    fresh.job.log_lines += 5;
    const newLogs = takeLogCounts(fresh);
    expect(mergeSnapshot(old, fresh)).toBe(old);
    const logs = mergeSnapshot(oldLogs, newLogs);
    expect(logs).not.toBe(oldLogs);
    expect(logs['']).toBe(45);
  });
});
