import { BRAND_MARK } from './brand-mark';

export const FIELD_SIZE = 256;

/** One box-blur pass along x or y with clamped edges. */
function blurLine(source: Float32Array, target: Float32Array, radius: number, alongX: boolean): void {
  const size = FIELD_SIZE;
  const taps = radius * 2 + 1;
  for (let line = 0; line < size; line += 1) {
    for (let at = 0; at < size; at += 1) {
      let sum = 0;
      for (let offset = -radius; offset <= radius; offset += 1) {
        const sample = Math.min(size - 1, Math.max(0, at + offset));
        sum += alongX ? (source[line * size + sample] as number) : (source[sample * size + line] as number);
      }
      if (alongX) target[line * size + at] = sum / taps;
      else target[at * size + line] = sum / taps;
    }
  }
}

/** `passes` rounds of blurring along y and then x. */
export function boxBlur(coverage: Float32Array, radius: number, passes: number): Float32Array {
  let current = Float32Array.from(coverage);
  const scratch = new Float32Array(current.length);
  for (let pass = 0; pass < passes; pass += 1) {
    blurLine(current, scratch, radius, false);
    const next = new Float32Array(current.length);
    blurLine(scratch, next, radius, true);
    current = next;
  }
  return current;
}

/** Texels of the field: near and wide blur of the mark's coverage in the third and fourth bytes. */
export function fieldTexels(coverage: Float32Array): Uint8Array {
  const near = boxBlur(coverage, 2, 2);
  const wide = boxBlur(coverage, 6, 3);
  const texels = new Uint8Array(coverage.length * 4);
  for (let index = 0; index < coverage.length; index += 1) {
    texels[index * 4 + 2] = Math.round((near[index] as number) * 255);
    texels[index * 4 + 3] = Math.round((wide[index] as number) * 255);
  }
  return texels;
}

let shared: Uint8Array | null | undefined;

/** The mark's field, computed once per page; none when there is no 2D canvas to draw it. */
export function markField(): Uint8Array | null {
  if (shared !== undefined) return shared;
  try {
    const canvas = document.createElement('canvas');
    canvas.width = FIELD_SIZE;
    canvas.height = FIELD_SIZE;
    const context = canvas.getContext('2d');
    if (!context) return (shared = null);
    context.scale(FIELD_SIZE / 512, FIELD_SIZE / 512);
    context.fill(new Path2D(BRAND_MARK), 'nonzero');
    const pixels = context.getImageData(0, 0, FIELD_SIZE, FIELD_SIZE).data;
    const coverage = new Float32Array(FIELD_SIZE * FIELD_SIZE);
    for (let index = 0; index < coverage.length; index += 1) coverage[index] = (pixels[index * 4 + 3] as number) / 255;
    shared = fieldTexels(coverage);
  } catch {
    shared = null;
  }
  return shared;
}
