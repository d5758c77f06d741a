import { describe, expect, it } from 'vitest';
import { applyEdgeFade, edgeFade } from '../edge-fade';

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

  it('shades the hidden edges from the frame around the list and never masks the list itself', () => {
    const frame = document.createElement('div');
    const list = document.createElement('div');
    frame.append(list);
    Object.defineProperties(list, {
      scrollHeight: { value: 1000 },
      clientHeight: { value: 400 },
      scrollTop: { value: 10, writable: true },
    });
    applyEdgeFade(list);
    expect(frame.style.getPropertyValue('--fade-top')).toBe('10px');
    expect(frame.style.getPropertyValue('--fade-bottom')).toBe('32px');
    expect(list.style.maskImage).toBe('');
    expect(list.style.getPropertyValue('-webkit-mask-image')).toBe('');
  });
});
