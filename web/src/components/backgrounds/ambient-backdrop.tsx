import { AnimatePresence, m, useIsPresent, useReducedMotion } from 'motion/react';
import { useMemo } from 'react';
import { assetUrl } from '@/lib/bridge';
import { usePageAtRest } from '@/lib/rest';
import { type AmbientLook, showsOwnPictures } from './ambient-look';
import { AmbientOverlays } from './ambient-overlays';
import { backdropBase } from '@/lib/backgrounds/placement';
import { useSlideIndex } from './use-slide-index';

const FADE_S = 1.6;
const ZOOM_S = 12;
const SCALE_FROM = 1.04;
const SCALE_TO = 1.1;

export interface AmbientBackdropProps {
  /** Picks the base colour: the selected project's repo, or "library". */
  seed: string;
  /** Held on its picture, unzoomed, while a game is played. */
  still: boolean;
  /** Absolute paths of the player's own pictures. */
  pictures: readonly string[];
  look: AmbientLook;
}

function Slide({ src, moving }: { src: string; moving: boolean }) {
  // An outgoing slide stays in the tree while it fades; only the incoming one counts as shown.
  const present = useIsPresent();
  return (
    <m.img
      src={src}
      alt=""
      decoding="async"
      data-shown={present}
      className="absolute inset-0 size-full object-cover object-center"
      initial={{ opacity: 0, scale: SCALE_FROM }}
      animate={{ opacity: 1, scale: moving ? SCALE_TO : SCALE_FROM }}
      exit={{ opacity: 0 }}
      transition={{ opacity: { duration: FADE_S }, scale: { duration: moving ? ZOOM_S : 0, ease: 'linear' } }}
    />
  );
}

/** The player's own pictures as a slow slideshow over a base colour, in the dark looks only. */
export function AmbientBackdrop({ seed, still, pictures, look }: AmbientBackdropProps) {
  const reduced = useReducedMotion() ?? false;
  const moving = !still && !reduced;
  const urls = useMemo(() => pictures.map(assetUrl), [pictures]);
  // The slideshow holds its picture while the page is at rest and goes on from there.
  const atRest = usePageAtRest();
  const index = useSlideIndex(urls.length, moving && !atRest);
  if (!showsOwnPictures(look)) return <div data-testid="ambient-backdrop" className="absolute inset-0 bg-ground" />;
  const shown = urls[index];
  return (
    <div data-testid="ambient-backdrop" className="absolute inset-0 overflow-hidden" style={{ backgroundColor: backdropBase(seed) }}>
      <AnimatePresence>{shown !== undefined && <Slide key={`${index}:${shown}`} src={shown} moving={moving} />}</AnimatePresence>
      <AmbientOverlays />
    </div>
  );
}
