import type { LogReply } from '@/lib/types/view';

/** The most lines the view holds; older ones are let go from the front. */
export const MAX_HELD_LINES = 4000;
/** Lines per drawn block: appending redraws only the last block. */
export const BLOCK_LINES = 200;

/** The lines the Activity view holds of one job's log, and how far it has read. */
export interface HeldLog {
  /** Which log the lines belong to: the project and the job generation shown. */
  key: string;
  lines: readonly string[];
  /** Absolute index of `lines[0]` in the job's log. */
  first: number;
  /** Lines read so far: the absolute index the next request starts at. */
  read: number;
  /** Lines the back end said were dropped from the front before they could be read. */
  omitted: number;
}

export function logKey(repo: string, generation: number): string {
  return `${generation}:${repo}`;
}

export function emptyLog(key: string): HeldLog {
  return { key, lines: [], first: 0, read: 0, omitted: 0 };
}

/**
 * What a snapshot means for the held log: a new key or a count below what was read (the
 * log restarted) starts over; `ask` tells whether there are lines to fetch from `read` on.
 */
export function onSnapshot(held: HeldLog, key: string, count: number): { held: HeldLog; ask: boolean } {
  const next = key !== held.key || count < held.read ? emptyLog(key) : held;
  return { held: next, ask: count !== next.read };
}

/**
 * Takes in a `log` answer. The lines follow the held ones only when the answer starts
 * where reading stopped; an answer from 0, or one that starts later because the back end
 * dropped lines in between, replaces them, so every held line keeps its true index.
 */
export function applyReply(held: HeldLog, reply: LogReply): HeldLog {
  const read = reply.from + reply.lines.length;
  const joined = reply.from === held.read && reply.from !== 0 ? [...held.lines, ...reply.lines] : [...reply.lines];
  const lines = joined.length > MAX_HELD_LINES ? joined.slice(joined.length - MAX_HELD_LINES) : joined;
  return { key: held.key, lines, first: read - lines.length, read, omitted: reply.omitted };
}

export interface LogBlock {
  /** Block k holds the absolute lines 200k to 200k + 199. */
  index: number;
  text: string;
}

const ZERO_WIDTH_SPACE = '\u200b';

/** The held lines cut into blocks by absolute index, each block's text ready to draw. */
export function logBlocks(held: Pick<HeldLog, 'lines' | 'first'>): LogBlock[] {
  const blocks: LogBlock[] = [];
  let at = 0;
  while (at < held.lines.length) {
    const index = Math.floor((held.first + at) / BLOCK_LINES);
    const end = Math.min(held.lines.length, (index + 1) * BLOCK_LINES - held.first);
    const part = held.lines.slice(at, end);
    // A trailing empty line would vanish at the end of a block without a character after it.
    const text = part.join('\n') + (part[part.length - 1] === '' ? ZERO_WIDTH_SPACE : '');
    blocks.push({ index, text });
    at = end;
  }
  return blocks;
}
