import { describe, expect, it } from 'vitest';
import type { UpdaterView } from '@/lib/types/view';
import { bannerCard } from '../update-logic';
import { sharedProgress, updatePhase } from '../updater-phase';

const NOW = 1_800_000_000_000;

function updater(fields: Partial<UpdaterView>): UpdaterView {
  return {
    state: 'available',
    tag: 'v2.3.0',
    error: null,
    restart_error: null,
    releases: 'https://example.org/releases',
    self_update: true,
    got: 0,
    total: 0,
    limited_until: null,
    ...fields,
  };
}

describe('bannerCard', () => {
  it.each([
    { name: 'available, never put off', u: updater({}), later: null, card: { kind: 'available', tag: 'v2.3.0' } },
    { name: 'available, put off', u: updater({}), later: 'v2.3.0', card: null },
    { name: 'a newer tag after Later', u: updater({ tag: 'v2.4.0' }), later: 'v2.3.0', card: { kind: 'available', tag: 'v2.4.0' } },
    { name: 'no tag', u: updater({ tag: null }), later: null, card: null },
    { name: 'downloading, even when put off', u: updater({ state: 'downloading' }), later: 'v2.3.0', card: { kind: 'downloading', tag: 'v2.3.0' } },
    {
      name: 'downloaded with a restart error',
      u: updater({ state: 'downloaded', restart_error: 'Could not start the new version.' }),
      later: null,
      card: { kind: 'downloaded', tag: 'v2.3.0', restartError: 'Could not start the new version.' },
    },
    {
      name: 'failed while limited for an hour',
      u: updater({ state: 'failed', error: 'limited text', limited_until: NOW + 3_600_000 }),
      later: null,
      card: { kind: 'failed', tag: 'v2.3.0', detail: { kind: 'limited', until: NOW + 3_600_000 } },
    },
    {
      name: 'failed, the limit already over',
      u: updater({ state: 'failed', error: 'The download did not match.', limited_until: NOW - 1 }),
      later: null,
      card: { kind: 'failed', tag: 'v2.3.0', detail: { kind: 'error', text: 'The download did not match.' } },
    },
    { name: 'checking', u: updater({ state: 'checking' }), later: null, card: null },
    { name: 'current', u: updater({ state: 'current' }), later: null, card: null },
  ])('$name', ({ u, later, card }) => {
    expect(bannerCard(u, later, NOW)).toEqual(card);
  });

  it('shows nothing without an updater record', () => {
    expect(bannerCard(null, null, NOW)).toBeNull();
  });
});

describe('updatePhase and sharedProgress', () => {
  it.each([
    { name: 'an action failed', u: updater({ state: 'downloading', total: 10 }), restarting: true, error: 'No network.', phase: { phase: 'error', detail: { kind: 'text', text: 'No network.' } }, progress: 0 },
    { name: 'failed with the back end text', u: updater({ state: 'failed', error: 'Bad checksum.' }), restarting: false, error: null, phase: { phase: 'error', detail: { kind: 'text', text: 'Bad checksum.' } }, progress: null },
    { name: 'failed without a text', u: updater({ state: 'failed' }), restarting: false, error: null, phase: { phase: 'error', detail: { kind: 'unfinished' } }, progress: null },
    { name: 'current', u: updater({ state: 'current', tag: null }), restarting: false, error: null, phase: { phase: 'error', detail: { kind: 'current' } }, progress: null },
    { name: 'idle', u: updater({ state: 'idle' }), restarting: false, error: null, phase: { phase: 'error', detail: { kind: 'current' } }, progress: null },
    { name: 'restarting', u: updater({ state: 'downloaded' }), restarting: true, error: null, phase: { phase: 'restarting' }, progress: 1 },
    { name: 'downloaded', u: updater({ state: 'downloaded' }), restarting: false, error: null, phase: { phase: 'installing' }, progress: 1 },
    { name: 'downloading with a total', u: updater({ state: 'downloading', got: 5, total: 20 }), restarting: false, error: null, phase: { phase: 'downloading' }, progress: 0.25 },
    { name: 'downloading past the total', u: updater({ state: 'downloading', got: 30, total: 20 }), restarting: false, error: null, phase: { phase: 'downloading' }, progress: 1 },
    { name: 'downloading, nothing received yet', u: updater({ state: 'downloading' }), restarting: false, error: null, phase: { phase: 'preparing' }, progress: null },
    { name: 'available', u: updater({}), restarting: false, error: null, phase: { phase: 'preparing' }, progress: null },
  ])('$name', ({ u, restarting, error, phase, progress }) => {
    expect(updatePhase(u, restarting, error)).toEqual(phase);
    if (progress !== 0) expect(sharedProgress(u)).toBe(progress);
  });
});
