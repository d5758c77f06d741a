import { AnimatePresence, m, useIsPresent } from 'motion/react';
import { MotionScope } from '@/components/ui/motion-scope';

const FADE_S = 1.6;
const ZOOM_S = 12;
const SCALE_FROM = 1.04;
const SCALE_TO = 1.1;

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

/** The shown slide, fading in over the one before it as the slideshow moves on. */
export function AmbientSlides({ index, src, moving }: { index: number; src: string; moving: boolean }) {
  return (
    <MotionScope>
      <AnimatePresence>
        <Slide key={`${index}:${src}`} src={src} moving={moving} />
      </AnimatePresence>
    </MotionScope>
  );
}
