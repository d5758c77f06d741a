import type { CSSProperties } from 'react';
import { artProperties } from '@/lib/backgrounds/placement';
import type { Backdrop } from '@/lib/backgrounds/types';

/** The width of each picture's screen-sized copy. */
export const SCREEN_WIDTH = 1600;

/**
 * How wide the picture is drawn, at most: it covers the window, so the window's width or its
 * height times the picture's aspect. The engine takes the smaller copy whenever that, in device
 * pixels, is within its width: the full picture decoded is three times the memory.
 */
export function coverWidth(entry: Pick<Backdrop, 'aspect'>): string {
  return `max(100vw, ${Math.ceil(entry.aspect * 100)}vh)`;
}

/**
 * A catalogue picture placed in the box it fills: covering it, its anchor on the target
 * point, never leaving a gap at a side. The style sheet's `qel-art` rule does the arithmetic
 * of `placeBackdrop` against the box, so a resize needs no script.
 */
export function ArtPicture({ entry }: { entry: Backdrop }) {
  return (
    <div className="absolute inset-0 overflow-hidden [container-type:size]">
      <img
        src={entry.src}
        srcSet={`${entry.screen} ${SCREEN_WIDTH}w, ${entry.src} ${entry.width}w`}
        sizes={coverWidth(entry)}
        alt=""
        decoding="async"
        className="qel-art"
        style={artProperties(entry) as CSSProperties}
      />
    </div>
  );
}
