import { readFileSync } from 'node:fs';
import path from 'node:path';
import { describe, expect, it } from 'vitest';
import { builtInInk, contrast, hex, lookColours, over, parseHex, type Rgb } from '../colours';
import { ACCENT_SWATCHES, BUILT_IN_ACCENT_HOVER, BUILT_IN_LOOKS, GROUND_SWATCHES, type BuiltInLookId, type LookBase, type LookSpec } from '../looks';

// Text on every accent a player can pick reads at 4.5:1: the ink on the fill and on its hover,
// and accent-coloured text on the surfaces it stands on.

/** A token's value as a colour and its opacity: "#rrggbb" or "rgb(r g b / a)". */
function colourOf(value: string): [Rgb, number] {
  if (value.startsWith('#')) return [parseHex(value), 1];
  const [r, g, b, a] = (value.match(/[\d.]+/g) ?? []).map(Number) as [number, number, number, number];
  return [[r, g, b], a];
}

function readings(spec: LookSpec) {
  const tokens = lookColours(spec);
  const at = (name: string) => colourOf(tokens[name] as string)[0];
  const [soft, softAlpha] = colourOf(tokens['--color-accent-soft'] as string);
  const [fill, fillAlpha] = colourOf(tokens['--color-fill-4'] as string);
  const ground = at('--color-ground');
  const raised = at('--color-raised');
  const ink = at('--color-on-accent');
  const text = at('--color-accent-fg');
  return {
    'ink on the accent': contrast(ink, at('--color-accent')),
    'ink on the hover': contrast(ink, at('--color-accent-hover')),
    'accent text on the ground': contrast(text, ground),
    'accent text on a raised surface': contrast(text, raised),
    'accent text on its soft fill': contrast(text, over(soft, softAlpha, ground)),
    'accent text on a selected row': contrast(text, over(fill, fillAlpha, ground)),
  };
}

/** The readings under 4.5:1, by what was read; none when the look reads. */
function shortfalls(spec: LookSpec): string[] {
  return Object.entries(readings(spec))
    .filter(([, ratio]) => ratio < 4.5)
    .map(([what, ratio]) => `${spec.base} ${spec.accent} on ${spec.ground}: ${what} ${ratio.toFixed(2)}`);
}

const spec = (base: LookBase, accent: string, ground: string): LookSpec => ({ name: '', base, accent, ground, glass: 40, roundness: 100 });

function hsl(hue: number, saturation: number, lightness: number): string {
  const k = (n: number) => (n + hue / 30) % 12;
  const a = saturation * Math.min(lightness, 1 - lightness);
  const f = (n: number) => lightness - a * Math.max(-1, Math.min(k(n) - 3, 9 - k(n), 1));
  return hex([f(0) * 255, f(8) * 255, f(4) * 255]);
}

describe('text on the accent', () => {
  it('reads at 4.5:1 for every swatch on every ground the editor offers', () => {
    const looks = (['dark', 'light'] as const).flatMap((base) => ACCENT_SWATCHES.flatMap((accent) => GROUND_SWATCHES[base].map((ground) => spec(base, accent, ground))));
    expect(looks.flatMap(shortfalls)).toEqual([]);
  });

  it('reads at 4.5:1 across a sweep of hues, saturations and lightness of accent and ground', () => {
    const accents = [0, 30, 50, 60, 90, 120, 160, 180, 200, 220, 240, 270, 300, 330].flatMap((hue) =>
      [0, 0.5, 1].flatMap((saturation) => [0, 0.1, 0.2, 0.3, 0.4, 0.45, 0.5, 0.55, 0.6, 0.7, 0.8, 0.9, 1].map((lightness) => hsl(hue, saturation, lightness))),
    );
    const grounds = [0, 40, 200].flatMap((hue) => [0, 0.15, 0.3, 0.5, 0.7, 0.85, 0.95, 1].map((lightness) => hsl(hue, 0.6, lightness)));
    const looks = (['dark', 'light'] as const).flatMap((base) => accents.flatMap((accent) => grounds.map((ground) => spec(base, accent, ground))));
    expect(looks.length).toBeGreaterThan(10_000);
    expect(looks.flatMap(shortfalls)).toEqual([]);
  });

  it.each([
    ['a deep accent keeps white and its lighter hover', 'dark', '#5b3ec2', '#ffffff', '#6b51c8'],
    ['a mid accent under which white fails takes the dark ink', 'dark', '#2f7cf6', '#171311', '#4489f7'],
    ['a light accent, first held to the lightness 0.6, takes the dark ink', 'light', '#ffe066', '#171311', '#ffda47'],
    ['an accent where white reads on the fill but not on a lighter hover darkens the hover', 'dark', '#cf2a7d', '#ffffff', '#ba2671'],
  ] as const)('%s', (_what, base, accent, ink, hover) => {
    const tokens = lookColours(spec(base, accent, GROUND_SWATCHES[base][0]!));
    expect([tokens['--color-on-accent'], tokens['--color-accent-hover']]).toEqual([ink, hover]);
  });

  it('moves a light look’s accent text darker only as far as it must', () => {
    // A yellow accent on a white ground: its plain shade reads under 4.5:1; the shade taken
    // reads at 4.5:1 on its hardest surface, with little to spare.
    const text = Object.entries(readings(spec('light', '#ffe066', '#ffffff'))).filter(([what]) => what.startsWith('accent text'));
    const hardest = Math.min(...text.map(([, ratio]) => ratio));
    expect(hardest).toBeGreaterThanOrEqual(4.5);
    expect(hardest).toBeLessThan(5);
  });
});

describe('the built-in looks', () => {
  const ids = Object.keys(BUILT_IN_LOOKS) as BuiltInLookId[];
  const sheets = ['tokens.css', 'looks.css'].map((name) => readFileSync(path.join(__dirname, '../../../styles', name), 'utf8')).join('\n');

  it.each(ids)('%s: the ink reads at 4.5:1 on its accent and hover', (id) => {
    const ink = parseHex(builtInInk(id));
    for (const fill of [BUILT_IN_LOOKS[id].accent, BUILT_IN_ACCENT_HOVER[id]]) expect(contrast(ink, parseHex(fill))).toBeGreaterThanOrEqual(4.5);
  });

  it('paws draws the dark ink, where white would read at 2.4:1', () => {
    expect(builtInInk('paws')).toBe('#171311');
    expect([builtInInk('dark'), builtInInk('light')]).toEqual(['#ffffff', '#ffffff']);
  });

  it.each(ids)('%s: the style sheets write the same accent and hover as the theme engine reads', (id) => {
    // The dark look's tokens stand first in the sheets, under no theme selector.
    const block = id === 'dark' ? sheets : (sheets.split(`:root[data-theme="${id}"]`)[1] ?? '');
    const value = (name: string) => block.match(new RegExp(`${name}:\\s*(#[0-9a-f]{6})`))?.[1];
    expect([value('--color-accent'), value('--color-accent-hover')]).toEqual([BUILT_IN_LOOKS[id].accent, BUILT_IN_ACCENT_HOVER[id]]);
  });
});
