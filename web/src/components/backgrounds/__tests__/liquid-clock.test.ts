import { describe, expect, it } from 'vitest';
import { LiquidClock, fixedLiquidTime, liquidPhase, liquidSizing } from '../liquid-clock';

describe('the mark clock', () => {
  it('repeats exactly every 20 seconds at speed 1', () => {
    expect(liquidPhase(0)).toBeCloseTo(0.7);
    expect(liquidPhase(20)).toBeCloseTo(liquidPhase(0));
    expect(liquidPhase(25)).toBeCloseTo(liquidPhase(5));
    expect(liquidPhase(10)).toBeCloseTo(Math.PI + 0.7);
  });

  it('stands still on the first frame, caps long frames and kicks when stirred', () => {
    const clock = new LiquidClock(1);
    clock.step(0, 1, false);
    expect(clock.time).toBe(0);
    clock.step(5, 1, false);
    expect(clock.time).toBeCloseTo(0.1);
    const calm = new LiquidClock(1);
    const stirred = new LiquidClock(1);
    calm.step(0.05, 1, false);
    stirred.step(0.05, 1, true);
    expect(stirred.time).toBeGreaterThan(calm.time * 4);
    for (let frame = 0; frame < 200; frame += 1) stirred.step(0.05, 1, true);
    const before = stirred.time;
    stirred.step(0.05, 1, true);
    expect(stirred.time - before).toBeCloseTo(0.05 * 1.25, 3);
  });

  it.each([
    ['', undefined],
    ['?liquid-t=0', 0],
    ['?liquid-t=7.5', 7.5],
    ['?liquid-t=', undefined],
    ['?liquid-t=soon', undefined],
    ['?liquid-t=Infinity', undefined],
    ['?other=1', undefined],
  ])('reads %j as %s', (search, expected) => {
    expect(fixedLiquidTime(search)).toBe(expected);
  });

  it.each([
    [128, 1, { side: 128, detail: 0.6 }],
    [128, 3, { side: 256, detail: 0.6 }],
    [32, 2, { side: 64, detail: 0 }],
    [200, 1, { side: 200, detail: 1 }],
    [900, 2, { side: 1024, detail: 1 }],
    [0, 1, { side: 1, detail: 0 }],
  ])('sizes a %d px mark at ratio %d', (width, ratio, expected) => {
    expect(liquidSizing(width, ratio)).toMatchObject(expected);
  });
});
