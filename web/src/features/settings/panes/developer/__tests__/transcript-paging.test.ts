import { describe, expect, it } from 'vitest';
import type { AgentEvent } from '@/lib/bridge';
import { MAX_HELD_EVENTS, type TranscriptWindow, applyReply, emptyWindow, syncWindow } from '../transcript-paging';

const events = (from: number, count: number): AgentEvent[] =>
  Array.from({ length: count }, (_, index) => ({ kind: 'text', text: `event ${from + index}` }));
const reply = (from: number, count: number) => ({ from, events: events(from, count), omitted: 0 });
const texts = (window: TranscriptWindow) => window.events.map((event) => event.text);

describe('transcript paging', () => {
  it('holds the newest 1,000 of a 1,500-event run, starting at 500', () => {
    const first = syncWindow(emptyWindow(''), 'a/b:claude', 1500);
    expect(first.fetchFrom).toBe(0);
    const window = applyReply(first.window, reply(0, 1500));
    expect(window).toMatchObject({ start: 500, fetched: 1500 });
    expect(window.events).toHaveLength(MAX_HELD_EVENTS);
    expect(window.events[0]?.text).toBe('event 500');
    expect(window.events.at(-1)?.text).toBe('event 1499');
    expect(syncWindow(window, 'a/b:claude', 1500).fetchFrom).toBeNull();
  });

  it('appends a continuing answer and drops the oldest past the cap', () => {
    let window = applyReply(emptyWindow('k'), reply(0, 990));
    const synced = syncWindow(window, 'k', 1010);
    expect(synced.fetchFrom).toBe(990);
    window = applyReply(synced.window, reply(990, 20));
    expect(window).toMatchObject({ start: 10, fetched: 1010 });
    expect(texts(window).slice(978, 982)).toEqual(['event 988', 'event 989', 'event 990', 'event 991']);
  });

  it('replaces the window with an answer that does not continue it, showing nothing twice', () => {
    // The back end kept only its newest events: asked from 40, it answers from 300.
    const held = applyReply(emptyWindow('k'), reply(0, 40));
    const window = applyReply(held, reply(300, 5));
    expect(window).toMatchObject({ start: 300, fetched: 305 });
    expect(texts(window)).toEqual(['event 300', 'event 301', 'event 302', 'event 303', 'event 304']);
  });

  it.each([
    { name: 'the same project and agent again (fewer events than fetched)', key: 'a/b:claude', count: 3 },
    { name: 'another agent', key: 'a/b:codex', count: 50 },
    { name: 'another project', key: 'c/d:claude', count: 50 },
  ])('restarts from 0 for a new run: $name', ({ key, count }) => {
    const held = applyReply(emptyWindow('a/b:claude'), reply(0, 40));
    const { window, fetchFrom } = syncWindow(held, key, count);
    expect(fetchFrom).toBe(0);
    expect(window).toEqual(emptyWindow(key));
  });
});
