import { createTailwindMerge } from 'tailwind-merge';
import { classConfig } from 'virtual:kelvoranth-class-groups';
import { describe, expect, it } from 'vitest';
import { classNamesInSources, fullClassConfig } from '../../../../build-plugins/class-groups';
import { cn } from '../cn';

describe('cn', () => {
  it.each([
    { name: 'a later utility of the same group wins', input: ['px-2 py-1', 'px-4'], expected: 'py-1 px-4' },
    { name: 'conflicts resolve per variant', input: ['text-caption hover:text-body', 'hover:text-lead'], expected: 'text-caption hover:text-lead' },
    {
      name: 'conditional classes are kept or dropped',
      input: ['base', false, null, undefined, '', { 'opacity-50': true, hidden: false }],
      expected: 'base opacity-50',
    },
    { name: 'a type-scale size and a token colour both stay', input: ['text-caption text-fg-3'], expected: 'text-caption text-fg-3' },
    { name: 'a later type-scale size wins', input: ['text-caption', 'text-hero'], expected: 'text-hero' },
    { name: 'a side overrides its part of the whole', input: ['border border-t-2 px-3', 'p-2'], expected: 'border border-t-2 p-2' },
  ])('$name', ({ input, expected }) => {
    expect(cn(...input)).toBe(expected);
  });
});

/** A class name's variants (`hover:`, `data-[state=open]:`), in any order: `md:hover:p-2` → `hover md`. */
function variantsOf(word: string): string {
  const variants: string[] = [];
  let depth = 0;
  let start = 0;
  for (let at = 0; at < word.length; at += 1) {
    if (word[at] === '[' || word[at] === '(') depth += 1;
    else if (word[at] === ']' || word[at] === ')') depth -= 1;
    else if (word[at] === ':' && depth === 0) {
      variants.push(word.slice(start, at));
      start = at + 1;
    }
  }
  return variants.sort().join(' ');
}

describe('the page’s class groups', () => {
  const full = createTailwindMerge(fullClassConfig);
  const cut = createTailwindMerge(classConfig);
  const words = classNamesInSources();

  it('finds the utilities the components write', () => {
    expect(words).toEqual(expect.arrayContaining(['flex', 'text-caption', 'hover:bg-fill-2', 'data-[state=checked]:translate-x-4', 'size-[18px]']));
    expect(words).not.toContain('kelvoranth.locale');
  });

  it('merges every pair of those utilities as the full set of groups does', () => {
    // Merging is pairwise: a class goes when a later one under the same variants has its group
    // or one that overrides it. Pairs under different variants never meet, so they are skipped.
    const byVariants = new Map<string, string[]>();
    for (const word of words) byVariants.set(variantsOf(word), [...(byVariants.get(variantsOf(word)) ?? []), word]);
    const differing: string[] = [];
    for (const group of byVariants.values())
      for (const first of group)
        for (const second of group) {
          const pair = `${first} ${second}`;
          if (cut(pair) !== full(pair)) differing.push(pair);
        }
    expect(differing).toEqual([]);
  });
});
