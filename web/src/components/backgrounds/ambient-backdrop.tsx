import { lazy, Suspense, useMemo } from 'react';
import { assetUrl } from '@/lib/bridge';
import { usePageAtRest } from '@/lib/rest';
import { useReducedMotion } from '@/lib/utils/reduced-motion';
import { type AmbientLook, showsOwnPictures } from './ambient-look';
import { AmbientOverlays } from './ambient-overlays';
import { backdropBase } from '@/lib/backgrounds/placement';
import { useSlideIndex } from './use-slide-index';

// The slides' fades come with the animation engine, after the first frame: a slide starts
// unseen and fades in anyway, so a slide that waits for its code looks the same.
const AmbientSlides = lazy(() => import('./ambient-slides').then((module) => ({ default: module.AmbientSlides })));


export interface AmbientBackdropProps {
  /** Picks the base colour: the selected project's repo, or "library". */
  seed: string;
  /** Held on its picture, unzoomed, while a game is played. */
  still: boolean;
  /** Absolute paths of the player's own pictures. */
  pictures: readonly string[];
  look: AmbientLook;
}

/** The player's own pictures as a slow slideshow over a base colour, in the dark looks only. */
export function AmbientBackdrop({ seed, still, pictures, look }: AmbientBackdropProps) {
  const reduced = useReducedMotion();
  const moving = !still && !reduced;
  const urls = useMemo(() => pictures.map(assetUrl), [pictures]);
  // The slideshow holds its picture while the page is at rest and goes on from there.
  const atRest = usePageAtRest();
  const index = useSlideIndex(urls.length, moving && !atRest);
  if (!showsOwnPictures(look)) return <div data-testid="ambient-backdrop" className="absolute inset-0 bg-ground" />;
  const shown = urls[index];
  return (
    <div data-testid="ambient-backdrop" className="absolute inset-0 overflow-hidden" style={{ backgroundColor: backdropBase(seed) }}>
      <Suspense fallback={null}>
        {shown !== undefined && <AmbientSlides index={index} src={shown} moving={moving} />}
      </Suspense>
      <AmbientOverlays />
    </div>
  );
}
