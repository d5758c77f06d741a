import { afterEach, describe, expect, it } from 'vitest';
import { MARK_FRAME_RATE, coveredByModal, frameWait, markMayMove, type MarkSight } from '../liquid-frames';

const seen: MarkSight = { atRest: false, fixedTime: false, inView: true, covered: false };

describe('when the animated mark draws', () => {
  it.each<[string, Partial<MarkSight>, boolean]>([
    ['on screen and seen', {}, true],
    ['the page at rest', { atRest: true }, false],
    ['a fixed time asked for', { fixedTime: true }, false],
    ['scrolled out of view', { inView: false }, false],
    ['behind a modal dialog', { covered: true }, false],
  ])('%s', (_, change, moves) => {
    expect(markMayMove({ ...seen, ...change })).toBe(moves);
  });

  it.each([60, 144])('draws at most its frame rate on a %i Hz display, asking for few of its frames', (hertz) => {
    // The loop as the renderer runs it: after each offered frame it sleeps for the wait, then
    // takes the display's next frame.
    const display = 1000 / hertz;
    const nextFrame = (at: number) => Math.ceil(at / display + 1e-9) * display;
    let drawn = 0;
    let asked = 0;
    let last: number | undefined;
    for (let now = 0; now < 10_000; ) {
      asked += 1;
      const wait = frameWait(now, last);
      if (wait === 0) {
        drawn += 1;
        last = now;
      }
      now = nextFrame(now + Math.max(wait, frameWait(now, last)));
    }
    expect(drawn).toBeLessThanOrEqual(MARK_FRAME_RATE * 10 + 1);
    expect(drawn).toBeGreaterThanOrEqual(MARK_FRAME_RATE * 10 * 0.9);
    // Not every frame of the display: at most one frame offered in vain per frame drawn.
    expect(asked).toBeLessThanOrEqual(drawn * 2);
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
