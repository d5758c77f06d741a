import { useEffect, useState } from 'react';

/** How long each of the player's own pictures is shown before the next. */
export const SLIDE_MS = 10_000;

/**
 * The shown picture's index: 0 at first, then the next one (wrapping round) every
 * 10 s while there are two or more and the slideshow moves.
 */
export function useSlideIndex(count: number, moving: boolean): number {
  const [index, setIndex] = useState(0);
  useEffect(() => {
    if (!moving || count < 2) return undefined;
    const timer = setInterval(() => setIndex((shown) => (shown + 1) % count), SLIDE_MS);
    return () => clearInterval(timer);
  }, [count, moving]);
  return count > 0 ? index % count : 0;
}
