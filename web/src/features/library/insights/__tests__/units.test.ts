import { describe, expect, it } from 'vitest';
import type { Telemetry } from '@/lib/types/view';
import { backEndDuration, buildReference, cacheHitRate, formatDuration, formatFps, formatGb, formatShare } from '../units';

const tel = (pmade: number | null, ploaded: number | null): Telemetry => ({
  rv: null, ttff: null, shp: null, pmade, ploaded, prej: null, prefused: null, mguard: null, devrm: null, dips: null,
});

describe('unit formatters', () => {
  it.each([
    [0.4, '0 s'],
    [59.4, '59 s'],
    // Rounding happens before the unit is chosen for minutes, not for seconds.
    [59.6, '60 s'],
    [60, '1 min'],
    [3540, '59 min'],
    // 59.5 minutes round up to a whole hour.
    [3570, '1 h 0 min'],
    [7260, '2 h 1 min'],
    [36_000, '10 h 0 min'],
  ])('a duration of %s seconds reads %j', (seconds, text) => {
    expect(formatDuration(seconds)).toBe(text);
  });

  it.each([
    ['<1s', '<1 s'],
    ['45s', '45 s'],
    ['1m', '1 min'],
    ['59m', '59 min'],
    ['1h 18m', '1 h 18 min'],
    ['1234h 0m', '1,234 h 0 min'],
    // Anything else is not the back end's duration and is shown as it came.
    ['1h', '1h'],
    ['yesterday', 'yesterday'],
  ])('the back end’s duration %j reads %j', (text, shown) => {
    expect(backEndDuration(text)).toBe(shown);
  });

  it.each([
    ['git:a1b2c3d4e5f6a7b8', 'a1b2c3d'],
    ['zip:9f86d081884c7d659a2feaa0c55ad015', 'ZIP 9f86d08'],
    // Only the first colon splits; the rest belongs to the reference.
    ['git:ab:cdef12345', 'ab:cdef'],
    ['a1b2c3d4e5f6', null],
    [null, null],
  ])('build %j reads %j', (build, text) => {
    expect(buildReference(build)).toBe(text);
  });

  it.each([
    [59.96, '60 FPS'],
    [41.74, '41.7 FPS'],
    [1234.5, '1,234.5 FPS'],
  ])('%s frames per second read %j', (value, text) => {
    expect(formatFps(value)).toBe(text);
  });

  it('rounds gigabytes to one digit and shares to whole percentages', () => {
    expect(formatGb(9.46)).toBe('9.5 GB');
    expect(formatGb(0)).toBe('0 GB');
    // A small program's peak reads in megabytes, never "0 GB".
    expect(formatGb(1 / 1024)).toBe('1 MB');
    expect(formatGb(0.00001)).toBe('1 MB');
    expect(formatGb(0.5)).toBe('512 MB');
    expect(formatGb(0.97)).toBe('1 GB');
    expect(formatShare(0.666)).toBe('67 %');
    expect(formatShare(0.004)).toBe('0 %');
  });

  it.each([
    ['no telemetry', null, null],
    ['pipelines made not counted', tel(null, 5), null],
    ['nothing made or loaded', tel(0, 0), null],
    ['all from the cache', tel(0, 12), 1],
    ['a quarter from the cache', tel(30, 10), 0.25],
  ])('cache hit rate with %s', (_, input, rate) => {
    expect(cacheHitRate(input)).toBe(rate);
  });
});
