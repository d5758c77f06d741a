import { describe, expect, it } from 'vitest';
import { BUILT_IN_LOOKS, type LookSpec } from '../looks';
import { effectiveGround, hex, lookColours } from '../colours';

const look = (changes: Partial<LookSpec>): LookSpec => ({ ...BUILT_IN_LOOKS.dark, name: 'x', ...changes });

describe('lookColours', () => {
  it('derives the dark default look close to the built-in tokens', () => {
    const colours = lookColours(look({}));
    expect(colours).toMatchObject({
      '--color-ground': '#0c0b10',
      '--color-page': 'rgb(12 11 16 / 0.79)',
      '--color-sidebar': 'rgb(7 6 9 / 0.7)',
      '--color-fg': '#f0f0f1',
      '--color-fg-2': 'rgb(240 240 241 / 0.7)',
      '--color-fill-1': 'rgb(240 240 241 / 0.04)',
      '--color-accent': '#cf2a7d',
      // White on the lighter hover would read under 4.5:1, so the hover darkens.
      '--color-accent-hover': '#ba2671',
      '--color-ok': '#3ccf8e',
      '--radius-md': '8px',
    });
    expect(Object.keys(colours)).toHaveLength(34);
  });

  it('uses #ffffff on a dark base as the grey 51,51,51 and keeps the stored value apart', () => {
    const spec = look({ ground: '#ffffff' });
    expect(hex(effectiveGround(spec))).toBe('#333333');
    expect(lookColours(spec)['--color-ground']).toBe('#333333');
    expect(spec.ground).toBe('#ffffff');
  });

  it.each([
    ['dark base lifts nothing below 0.2', 'dark', '#101417', '#101417'],
    ['light base lifts a dark ground to 0.86', 'light', '#000000', '#dbdbdb'],
    ['light base keeps white', 'light', '#ffffff', '#ffffff'],
    ['dark base darkens a saturated red, keeping its hue', 'dark', '#ff0000', '#660000'],
  ])('%s', (_name, base, ground, expected) => {
    expect(lookColours(look({ base: base as LookSpec['base'], ground }))['--color-ground']).toBe(expected);
  });

  it.each([
    ['too dark', '#000000', '#525252'],
    ['too light', '#ffffff', '#999999'],
    ['in range', '#2f7cf6', '#2f7cf6'],
  ])('clamps an accent that is %s', (_name, accent, expected) => {
    expect(lookColours(look({ accent }))['--color-accent']).toBe(expected);
  });

  it('writes the light base with its own alphas and status colours', () => {
    const colours = lookColours({ ...BUILT_IN_LOOKS.light, name: '', glass: 0 });
    expect(colours).toMatchObject({
      '--color-page': 'rgb(245 244 247 / 1)',
      '--color-sidebar': 'rgb(250 250 251 / 1)',
      '--color-fg-2': expect.stringMatching(/ \/ 0\.72\)$/),
      '--color-line-2': expect.stringMatching(/ \/ 0\.16\)$/),
      '--color-bad': '#b91c1c',
      '--color-glass': expect.stringMatching(/ \/ 0\.97\)$/),
    });
  });

  it.each([
    [0, ['0px', '0px', '0px', '0px', '0px']],
    [100, ['4px', '6px', '8px', '12px', '16px']],
    [150, ['6px', '9px', '12px', '18px', '24px']],
    [33, ['1.3px', '2px', '2.6px', '4px', '5.3px']],
  ])('scales the radii by roundness %d', (roundness, expected) => {
    const colours = lookColours(look({ roundness }));
    expect(['xs', 'sm', 'md', 'lg', 'xl'].map((size) => colours[`--radius-${size}`])).toEqual(expected);
  });
});
