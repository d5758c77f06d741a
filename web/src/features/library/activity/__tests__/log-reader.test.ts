import { describe, expect, it } from 'vitest';
import { applyReply, emptyLog, type HeldLog, logBlocks, logKey, MAX_HELD_LINES, onSnapshot } from '../log-reader';

const numbered = (from: number, count: number) => Array.from({ length: count }, (_, i) => `line ${from + i}`);

function holding(key: string, first: number, count: number): HeldLog {
  return { key, lines: numbered(first, count), first, read: first + count, omitted: 0 };
}

describe('onSnapshot', () => {
  const key = logKey('o/game', 3);
  const held = holding(key, 0, 40);

  it.each([
    { name: 'same key and count: nothing to do', key, count: 40, restarts: false, ask: false },
    { name: 'the log grew: ask from what was read', key, count: 55, restarts: false, ask: true },
    { name: 'a new generation starts over from 0', key: logKey('o/game', 4), count: 55, restarts: true, ask: true },
    { name: 'another project starts over', key: logKey('o/other', 3), count: 40, restarts: true, ask: true },
    { name: 'a shrunken count starts over', key, count: 12, restarts: true, ask: true },
    { name: 'a new job with no lines yet holds nothing and asks nothing', key: logKey('o/game', 4), count: 0, restarts: true, ask: false },
  ])('$name', ({ key: next, count, restarts, ask }) => {
    const result = onSnapshot(held, next, count);
    expect(result.ask).toBe(ask);
    if (restarts) expect(result.held).toEqual(emptyLog(next));
    else expect(result.held).toBe(held);
  });
});

describe('applyReply', () => {
  it('keeps the last 4,000 of 3,900 + 300 and numbers them from the true index', () => {
    const held = applyReply(holding('k', 0, 3900), { from: 3900, lines: numbered(3900, 300), omitted: 0 });
    expect(held.lines).toHaveLength(MAX_HELD_LINES);
    expect(held.read).toBe(4200);
    expect(held.first).toBe(200);
    expect(held.lines[0]).toBe('line 200');
    expect(held.lines.at(-1)).toBe('line 4199');

    const blocks = logBlocks(held);
    expect(blocks.map((block) => block.index)).toEqual(Array.from({ length: 20 }, (_, i) => i + 1));
    expect(blocks[0]!.text.split('\n')).toEqual(numbered(200, 200));
    expect(blocks.at(-1)!.text.split('\n')).toEqual(numbered(4000, 200));
  });

  it('cuts blocks at multiples of 200 of the absolute index, not of the held list', () => {
    const blocks = logBlocks({ first: 150, lines: numbered(150, 300) });
    expect(blocks.map((block) => [block.index, block.text.split('\n').length])).toEqual([
      [0, 50],
      [1, 200],
      [2, 50],
    ]);
    expect(blocks[1]!.text.startsWith('line 200\n')).toBe(true);
  });

  it('an answer from 0 replaces what was held', () => {
    const held = applyReply(holding('k', 0, 10), { from: 0, lines: ['fresh'], omitted: 0 });
    expect(held).toEqual({ key: 'k', lines: ['fresh'], first: 0, read: 1, omitted: 0 });
  });

  it('lines dropped by the back end before they were read: the omitted count, and no line at a wrong index', () => {
    // Read 100 lines, then the back end let 500 go: its answer starts at 500.
    const held = applyReply(holding('k', 0, 100), { from: 500, lines: numbered(500, 20), omitted: 500 });
    expect(held.omitted).toBe(500);
    expect(held.first).toBe(500);
    expect(held.lines).toEqual(numbered(500, 20));
    expect(held.read).toBe(520);
  });

  it('a log read from its first kept line after a restart starts at that line', () => {
    const held = applyReply(emptyLog('k'), { from: 7000, lines: numbered(7000, 5), omitted: 7000 });
    expect([held.first, held.read, held.omitted]).toEqual([7000, 7005, 7000]);
    expect(logBlocks(held).map((block) => block.index)).toEqual([35]);
  });
});

describe('logBlocks', () => {
  it('keeps a trailing empty line visible with a zero-width space', () => {
    expect(logBlocks({ first: 0, lines: ['a', ''] })).toEqual([{ index: 0, text: 'a\n\u200b' }]);
    expect(logBlocks({ first: 0, lines: ['a', 'b'] })).toEqual([{ index: 0, text: 'a\nb' }]);
    expect(logBlocks({ first: 0, lines: [] })).toEqual([]);
  });
});
