import { describe, expect, it } from 'vitest';
import { edgeFade, fadeMask } from '../edge-fade';

describe('edgeFade', () => {
  it.each([
    // scrollTop, scrollHeight, clientHeight → top, bottom
    [0, 400, 400, 0, 0], // nothing hidden
    [0, 1000, 400, 0, 32], // at the top: only the bottom fades
    [10, 1000, 400, 10, 32], // the top fade grows with the scrolled distance
    [300, 1000, 400, 24, 32], // both at their limits
    [590, 1000, 400, 24, 10], // near the end the bottom fade shrinks
    [600, 1000, 400, 24, 0], // at the end
    [-5, 1000, 400, 0, 32], // elastic overscroll above the top
    [640, 1000, 400, 24, 0], // and past the end
  ])('scrolled %i of %i in %i', (scrollTop, scrollHeight, clientHeight, top, bottom) => {
    expect(edgeFade(scrollTop, scrollHeight, clientHeight)).toEqual({ top, bottom });
  });

  it('gives no mask when nothing is hidden and a gradient with both lengths otherwise', () => {
    expect(fadeMask({ top: 0, bottom: 0 })).toBe('');
    expect(fadeMask({ top: 12, bottom: 32 })).toBe('linear-gradient(to bottom, transparent 0, #000 12px, #000 calc(100% - 32px), transparent 100%)');
  });
});
