import { afterEach, describe, expect, it } from 'vitest';
import { MARK_FRAME_RATE, coveredByModal, frameDue, markMayMove, type MarkSight } from '../liquid-frames';

const seen: MarkSight = { reducedMotion: false, fixedTime: false, inView: true, documentVisible: true, covered: false };

describe('when the animated mark draws', () => {
  it.each<[string, Partial<MarkSight>, boolean]>([
    ['on screen and seen', {}, true],
    ['motion reduced', { reducedMotion: true }, false],
    ['a fixed time asked for', { fixedTime: true }, false],
    ['scrolled out of view', { inView: false }, false],
    ['the window hidden', { documentVisible: false }, false],
    ['behind a modal dialog', { covered: true }, false],
  ])('%s', (_, change, moves) => {
    expect(markMayMove({ ...seen, ...change })).toBe(moves);
  });

  it('draws at most its frame rate, whatever rate the display offers', () => {
    const display = 1000 / 60;
    let drawn = 0;
    let last: number | undefined;
    for (let frame = 0; frame < 600; frame += 1) {
      const now = frame * display;
      if (frameDue(now, last)) {
        drawn += 1;
        last = now;
      }
    }
    // Ten seconds of a 60 Hz display.
    expect(drawn).toBeLessThanOrEqual(MARK_FRAME_RATE * 10 + 1);
    expect(drawn).toBeGreaterThanOrEqual(MARK_FRAME_RATE * 10 * 0.9);
  });
});

describe('the modal cover', () => {
  afterEach(() => document.body.replaceChildren());

  it('is seen on the page above the mark, never on the mark’s own hidden holder', () => {
    const page = document.createElement('div');
    const holder = document.createElement('div');
    holder.setAttribute('aria-hidden', 'true');
    page.append(holder);
    document.body.append(page);
    expect(coveredByModal(holder)).toBe(false);
    page.setAttribute('aria-hidden', 'true');
    expect(coveredByModal(holder)).toBe(true);
    page.removeAttribute('aria-hidden');
    expect(coveredByModal(holder)).toBe(false);
  });
});
