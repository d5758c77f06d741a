import type { LookSpec } from './looks';

/** A colour as red, green and blue from 0 to 255 (not rounded until written). */
export type Rgb = readonly [number, number, number];

const WHITE: Rgb = [255, 255, 255];
const BLACK: Rgb = [0, 0, 0];

export function parseHex(hex: string): Rgb {
  const value = Number.parseInt(hex.slice(1, 7), 16);
  return [(value >> 16) & 255, (value >> 8) & 255, value & 255];
}

export function mix(from: Rgb, to: Rgb, amount: number): Rgb {
  return [0, 1, 2].map((i) => (from[i] as number) + ((to[i] as number) - (from[i] as number)) * amount) as unknown as Rgb;
}

const channel = (value: number) => Math.min(255, Math.max(0, Math.round(value)));

export function rounded(colour: Rgb): Rgb {
  return [channel(colour[0]), channel(colour[1]), channel(colour[2])];
}

export function hex(colour: Rgb): string {
  return `#${rounded(colour)
    .map((value) => value.toString(16).padStart(2, '0'))
    .join('')}`;
}

export function rgba(colour: Rgb, alpha: number): string {
  const [r, g, b] = rounded(colour);
  return `rgb(${r} ${g} ${b} / ${Math.round(alpha * 1000) / 1000})`;
}

function hueToChannel(p: number, q: number, h: number): number {
  const t = h < 0 ? h + 1 : h > 1 ? h - 1 : h;
  if (t < 1 / 6) return p + (q - p) * 6 * t;
  if (t < 1 / 2) return q;
  if (t < 2 / 3) return p + (q - p) * (2 / 3 - t) * 6;
  return p;
}

/** Keeps the hue and saturation and moves the HSL lightness into [low, high]. */
export function clampLightness(colour: Rgb, low: number, high: number): Rgb {
  const [r, g, b] = colour.map((value) => value / 255) as unknown as Rgb;
  const max = Math.max(r, g, b);
  const min = Math.min(r, g, b);
  const lightness = (max + min) / 2;
  const clamped = Math.min(high, Math.max(low, lightness));
  if (clamped === lightness) return colour;
  const delta = max - min;
  if (delta === 0) return [clamped * 255, clamped * 255, clamped * 255];
  const saturation = lightness > 0.5 ? delta / (2 - max - min) : delta / (max + min);
  let hue: number;
  if (max === r) hue = (g - b) / delta + (g < b ? 6 : 0);
  else if (max === g) hue = (b - r) / delta + 2;
  else hue = (r - g) / delta + 4;
  hue /= 6;
  const q = clamped < 0.5 ? clamped * (1 + saturation) : clamped + saturation - clamped * saturation;
  const p = 2 * clamped - q;
  return [hueToChannel(p, q, hue + 1 / 3) * 255, hueToChannel(p, q, hue) * 255, hueToChannel(p, q, hue - 1 / 3) * 255];
}

export function effectiveAccent(spec: Pick<LookSpec, 'accent'>): Rgb {
  return clampLightness(parseHex(spec.accent), 0.32, 0.6);
}

export function effectiveGround(spec: Pick<LookSpec, 'ground' | 'base'>): Rgb {
  const ground = parseHex(spec.ground);
  return spec.base === 'dark' ? clampLightness(ground, 0, 0.2) : clampLightness(ground, 0.86, 1);
}

const RADII = [
  ['--radius-xs', 4],
  ['--radius-sm', 6],
  ['--radius-md', 8],
  ['--radius-lg', 12],
  ['--radius-xl', 16],
] as const;

/** The colour and radius tokens of a custom look, by style-sheet property name. */
export function lookColours(spec: LookSpec): Record<string, string> {
  const dark = spec.base === 'dark';
  const n = spec.glass / 100;
  const A = effectiveAccent(spec);
  const G = effectiveGround(spec);
  const F = dark ? mix(WHITE, G, 0.06) : mix(BLACK, G, 0.12);
  const R = dark ? mix(G, WHITE, 0.07) : mix(G, WHITE, 0.85);
  const L = dark ? mix(A, WHITE, 0.45) : mix(A, BLACK, 0.12);
  const S = dark ? mix(G, BLACK, 0.45) : mix(G, WHITE, 0.5);
  const byBase = (darkValue: number, lightValue: number) => (dark ? darkValue : lightValue);

  const tokens: Record<string, string> = {
    '--color-ground': hex(G),
    '--color-page': rgba(G, 1 - 0.35 * n),
    '--color-sidebar': rgba(S, 1 - byBase(0.5, 0.4) * n),
    '--color-band': rgba(BLACK, byBase(0.45, 0.76)),
    '--color-fg': hex(F),
    '--color-fg-2': rgba(F, byBase(0.7, 0.72)),
    '--color-fg-3': rgba(F, byBase(0.6, 0.66)),
    '--color-fg-4': rgba(F, byBase(0.52, 0.62)),
    '--color-fill-1': rgba(F, byBase(0.04, 0.03)),
    '--color-fill-2': rgba(F, byBase(0.07, 0.06)),
    '--color-fill-3': rgba(F, byBase(0.11, 0.09)),
    '--color-fill-4': rgba(F, byBase(0.16, 0.13)),
    '--color-line': rgba(F, byBase(0.08, 0.09)),
    '--color-line-2': rgba(F, byBase(0.13, 0.16)),
    '--color-accent': hex(A),
    '--color-accent-hover': hex(mix(A, WHITE, 0.1)),
    '--color-accent-soft': rgba(A, byBase(0.16, 0.12)),
    '--color-accent-fg': hex(L),
    '--color-accent-art': hex(mix(A, WHITE, 0.45)),
    '--color-accent-selection': rgba(A, byBase(0.35, 0.22)),
    '--color-focus': rgba(L, 0.75),
    '--color-raised': hex(R),
    '--color-glass': rgba(R, 0.97 - 0.12 * n),
    '--color-glass-solid': rgba(R, 0.96 - 0.1 * n),
    '--color-glass-thin': rgba(F, byBase(0.06, 0.03)),
    '--color-ok': dark ? '#3ccf8e' : '#116b35',
    '--color-warn': dark ? '#f4b13e' : '#9a4606',
    '--color-bad': dark ? '#ff6369' : '#b91c1c',
  };
  for (const [name, px] of RADII) tokens[name] = `${Math.round(((px * spec.roundness) / 100) * 10) / 10}px`;
  return tokens;
}
