import { describe, expect, it } from 'vitest';
import { cn } from '../cn';

describe('cn', () => {
  it.each([
    { name: 'a later utility of the same group wins', input: ['px-2 py-1', 'px-4'], expected: 'py-1 px-4' },
    { name: 'conflicts resolve per variant', input: ['text-sm hover:text-lg', 'hover:text-xl'], expected: 'text-sm hover:text-xl' },
    {
      name: 'conditional classes are kept or dropped',
      input: ['base', false, null, undefined, '', { 'opacity-50': true, hidden: false }],
      expected: 'base opacity-50',
    },
    { name: 'a type-scale size and a token colour both stay', input: ['text-caption text-fg-3'], expected: 'text-caption text-fg-3' },
    { name: 'a later type-scale size wins', input: ['text-caption', 'text-hero'], expected: 'text-hero' },
  ])('$name', ({ input, expected }) => {
    expect(cn(...input)).toBe(expected);
  });
});
