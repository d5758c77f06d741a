import { describe, expect, it } from 'vitest';
import { firstSentence } from '../first-sentence';

describe('firstSentence', () => {
  it.each([
    ['  One build. Two builds.', 'One build.'],
    ['Runs at 60 fps. 2 modes follow.', 'Runs at 60 fps.'],
    ['Fast! "Quoted" next.', 'Fast!'],
    ['He said "go." Then left.', 'He said "go."'],
    ['Really?) (Next one.', 'Really?)'],
    ['Version 1.2 is out. Enjoy', 'Version 1.2 is out.'],
    ['It ends e.g. here. Next', 'It ends e.g. here.'],
    ['Only one sentence.   ', 'Only one sentence.'],
    ['No stop at all', null],
    ['lower. case follows', null],
    [`${'x'.repeat(170)}. Next`, null],
    [`${'x'.repeat(169)}. Next`, `${'x'.repeat(169)}.`],
  ])('%j', (summary, want) => {
    expect(firstSentence(summary)).toBe(want);
  });
});
