import { describe, expect, it } from 'vitest';
import { type AmbientLook, showsOwnPictures } from '../ambient-look';

describe('which looks show the own pictures', () => {
  it.each<[string, AmbientLook, boolean]>([
    ['the dark look', { builtIn: 'dark', spec: { base: 'dark', glass: 60 } }, true],
    ['the light look', { builtIn: 'light', spec: { base: 'light', glass: 30 } }, false],
    ['the paws look, dark but not the dark look', { builtIn: 'paws', spec: { base: 'dark', glass: 40 } }, false],
    ['a custom dark look with glass', { builtIn: null, spec: { base: 'dark', glass: 1 } }, true],
    ['a flat custom dark look', { builtIn: null, spec: { base: 'dark', glass: 0 } }, false],
    ['a custom light look with glass', { builtIn: null, spec: { base: 'light', glass: 80 } }, false],
  ])('%s: %s', (_name, look, shown) => {
    expect(showsOwnPictures(look)).toBe(shown);
  });
});
