import type { CSSProperties } from 'react';
import { artProperties } from './placement';
import type { Backdrop } from './types';

/**
 * A catalogue picture placed in the box it fills: covering it, its anchor on the target
 * point, never leaving a gap at a side. The style sheet's `qel-art` rule does the arithmetic
 * of `placeBackdrop` against the box, so a resize needs no script.
 */
export function ArtPicture({ entry }: { entry: Backdrop }) {
  return (
    <div className="absolute inset-0 overflow-hidden [container-type:size]">
      <img src={entry.src} alt="" decoding="async" className="qel-art" style={artProperties(entry) as CSSProperties} />
    </div>
  );
}
