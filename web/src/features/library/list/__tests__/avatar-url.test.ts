import { describe, expect, it } from 'vitest';
import { ownerPictureUrl } from '../avatar-url';

describe('ownerPictureUrl', () => {
  it.each([
    ['octo-cat', 32, 'https://github.com/octo-cat.png?size=96'],
    ['Octo9', 48, 'https://github.com/Octo9.png?size=144'],
    ['octo', 64, 'https://github.com/octo.png?size=256'],
    // Owners that could steer the address elsewhere get the kind icon instead.
    ['evil/../x', 32, null],
    ['who?size=1', 32, null],
    ['a#b', 32, null],
    ['', 32, null],
    [null, 32, null],
  ])('%j at %i', (owner, size, want) => {
    expect(ownerPictureUrl(owner, size)).toBe(want);
  });
});
