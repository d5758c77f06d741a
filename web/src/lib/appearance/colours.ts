import { BUILT_IN_ACCENT_HOVER, BUILT_IN_LOOKS, type BuiltInLookId, type LookSpec } from './looks';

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

/** The least contrast of text with what it is drawn on (WCAG 2.1 AA, body text). */
export const TEXT_CONTRAST = 4.5;

function linear(value: number): number {
  const v = value / 255;
  return v <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
}

/** WCAG's relative luminance, of the colour as it is written (rounded to whole channels). */
export function luminance(colour: Rgb): number {
  const [r, g, b] = rounded(colour);
  return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

/** WCAG's contrast ratio of two colours, from 1 to 21. */
export function contrast(a: Rgb, b: Rgb): number {
  const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x) as [number, number];
  return (light + 0.05) / (dark + 0.05);
}

/** A colour at some opacity laid over an opaque one. */
export function over(colour: Rgb, alpha: number, under: Rgb): Rgb {
  return mix(under, colour, alpha);
}

/** The dark ink drawn on a light accent: near black, faintly warm. Black itself is the last resort. */
const DARK_INK: Rgb = [23, 19, 17];
const INKS: readonly Rgb[] = [WHITE, DARK_INK, BLACK];

/**
 * What is drawn on accent fills: white where it reads at 4.5:1 on every one of them, else the
 * dark ink, else black. One of white and black reads at 4.5:1 or more on any single colour.
 */
export function inkOn(fills: readonly Rgb[]): Rgb {
  return INKS.find((ink) => fills.every((fill) => contrast(ink, fill) >= TEXT_CONTRAST)) ?? BLACK;
}

/**
 * The ink on an accent fill and the fill's hover shade. The hover lightens the fill; where that
 * would take white text under 4.5:1 it darkens instead, so a hovered button reads as well as a
 * resting one.
 */
export function accentInk(accent: Rgb): { ink: Rgb; hover: Rgb } {
  const lighter = mix(accent, WHITE, 0.1);
  const ink = inkOn([accent]);
  if (ink !== WHITE || contrast(WHITE, lighter) >= TEXT_CONTRAST) return { ink, hover: lighter };
  return { ink, hover: mix(accent, BLACK, 0.1) };
}

/**
 * Accent-coloured text: the given shade, moved towards white on a dark look (black on a light
 * one) only as far as it takes to read at 4.5:1 on every surface it is drawn on.
 */
export function readableOn(shade: Rgb, dark: boolean, surfaces: readonly Rgb[]): Rgb {
  const end = dark ? WHITE : BLACK;
  // A tenth to spare: a see-through surface is laid over its ground by the browser, which rounds
  // the blend its own way.
  const wanted = TEXT_CONTRAST + 0.1;
  for (let step = 0; step <= 50; step += 1) {
    const candidate = rounded(mix(shade, end, step / 50));
    if (surfaces.every((surface) => contrast(candidate, surface) >= wanted)) return candidate;
  }
  return end;
}

/** The ink on a built-in look's accent, which its style sheet leaves to the theme engine. */
export function builtInInk(id: BuiltInLookId): string {
  return hex(inkOn([parseHex(BUILT_IN_LOOKS[id].accent), parseHex(BUILT_IN_ACCENT_HOVER[id])]));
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
  const byBase = (darkValue: number, lightValue: number) => (dark ? darkValue : lightValue);
  const soft = byBase(0.16, 0.12);
  const strongestFill = byBase(0.16, 0.13);
  // Accent text stands on the ground, on raised surfaces, on the strongest fill (a selected row)
  // and on the accent's soft fill over the ground or a raised surface.
  const surfaces = [G, R, over(F, strongestFill, G), over(A, soft, G), over(A, soft, R)];
  const L = readableOn(dark ? mix(A, WHITE, 0.45) : mix(A, BLACK, 0.12), dark, surfaces);
  const { ink, hover } = accentInk(A);
  const S = dark ? mix(G, BLACK, 0.45) : mix(G, WHITE, 0.5);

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
    '--color-fill-4': rgba(F, strongestFill),
    '--color-line': rgba(F, byBase(0.08, 0.09)),
    '--color-line-2': rgba(F, byBase(0.13, 0.16)),
    '--color-accent': hex(A),
    '--color-accent-hover': hex(hover),
    '--color-on-accent': hex(ink),
    '--color-accent-soft': rgba(A, soft),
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
