export type LookBase = 'dark' | 'light';
export type BuiltInLookId = 'dark' | 'light' | 'paws';

/** The six values a look is made of. */
export type LookSpec = {
  name: string;
  base: LookBase;
  /** "#" and six hexadecimal digits. */
  accent: string;
  ground: string;
  /** 0 to 100; 0 is flat. */
  glass: number;
  /** 0 to 150, per cent of the standard corner radii. */
  roundness: number;
};

export type CustomLook = LookSpec & { id: string };

export const MAX_CUSTOM_LOOKS = 3;
export const MAX_LOOK_NAME = 32;

export const BUILT_IN_LOOKS: Readonly<Record<BuiltInLookId, Readonly<LookSpec>>> = {
  dark: { name: '', base: 'dark', accent: '#cf2a7d', ground: '#0c0b10', glass: 60, roundness: 100 },
  light: { name: '', base: 'light', accent: '#b3236a', ground: '#f5f4f7', glass: 30, roundness: 100 },
  paws: { name: '', base: 'dark', accent: '#e9925a', ground: '#1c1512', glass: 40, roundness: 100 },
};

/** The built-in looks' accent hover fills, as their style sheets write them. */
export const BUILT_IN_ACCENT_HOVER: Readonly<Record<BuiltInLookId, string>> = {
  dark: '#d62e84',
  light: '#c52d7a',
  paws: '#f1a574',
};

export const ACCENT_SWATCHES = [
  '#cf2a7d',
  '#7c5cff',
  '#2f7cf6',
  '#14a3a3',
  '#2fa25a',
  '#e0892f',
  '#e0473a',
  '#8a8f98',
] as const;

export const GROUND_SWATCHES: Readonly<Record<LookBase, readonly string[]>> = {
  dark: ['#0c0b10', '#101417', '#121019', '#0f1420', '#14110d', '#000000'],
  light: ['#f5f4f7', '#ffffff', '#f3f1ec', '#eef2f7', '#f1f5f1', '#f7eff3'],
};

const COLOUR_FORM = /^#[0-9a-fA-F]{6}$/;

export function isColour(value: unknown): value is string {
  return typeof value === 'string' && COLOUR_FORM.test(value);
}

export function isLookBase(value: unknown): value is LookBase {
  return value === 'dark' || value === 'light';
}

/** Control characters out, blanks trimmed, at most 32 UTF-16 units. */
export function sanitizeLookName(name: string): string {
  return name.replace(/[\u0000-\u001f\u007f]/g, '').trim().slice(0, MAX_LOOK_NAME);
}

export function clampRound(value: number, low: number, high: number): number {
  return Math.round(Math.min(high, Math.max(low, value)));
}

export function isCustomLook(value: unknown): value is CustomLook {
  if (typeof value !== 'object' || value === null) return false;
  const look = value as Record<string, unknown>;
  return (
    typeof look.id === 'string' &&
    typeof look.name === 'string' &&
    isLookBase(look.base) &&
    isColour(look.accent) &&
    isColour(look.ground) &&
    typeof look.glass === 'number' &&
    Number.isFinite(look.glass) &&
    typeof look.roundness === 'number' &&
    Number.isFinite(look.roundness)
  );
}
