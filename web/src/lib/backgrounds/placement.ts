import type { Backdrop } from './types';

export type Placement = { top: number; left: number; width: number; height: number };

/**
 * Where a catalogue picture goes in a box of width W and height H: it covers the box, its
 * anchor lands on the target point, and it never leaves a gap at either side.
 */
export function placeBackdrop(entry: Pick<Backdrop, 'aspect' | 'anchor' | 'target' | 'ty'>, W: number, H: number): Placement {
  const height = Math.max(H, W / entry.aspect);
  const width = height * entry.aspect;
  const top = (H - height) * entry.ty;
  const left = Math.min(0, Math.max(W - width, entry.target * W - entry.anchor * width));
  return { top, left, width, height };
}

/** The custom properties the style sheet's `qel-art` rule reads. */
export function artProperties(entry: Pick<Backdrop, 'aspect' | 'anchor' | 'target' | 'ty'>): Record<string, string> {
  return {
    '--art-aspect': String(entry.aspect),
    '--art-ty': String(entry.ty),
    '--art-target': String(entry.target),
    '--art-anchor': String(entry.anchor),
  };
}

/** Base colours of the slideshow of the player's own pictures, one per seed. */
export const BACKDROP_BASES = ['#1a0b24', '#06121f', '#1b0a10', '#04161a', '#120818'] as const;

/** 32-bit FNV-1a over the seed's UTF-16 code units. */
export function fnv1a(seed: string): number {
  let hash = 0x811c9dc5;
  for (let index = 0; index < seed.length; index += 1) {
    hash ^= seed.charCodeAt(index);
    hash = Math.imul(hash, 16777619) >>> 0;
  }
  return hash >>> 0;
}

export function backdropBase(seed: string): string {
  return BACKDROP_BASES[fnv1a(seed) % BACKDROP_BASES.length] as string;
}
