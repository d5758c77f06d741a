import { useEffect, useRef, useState } from 'react';
import { latePart } from '@/components/ui/late-part';
import { cn } from '@/lib/utils/cn';

// The still drawing is needed only where the renderer has already failed to start, which a
// first frame never shows: it loads then, and the lens's ground colour holds its place.
const glossMark = latePart(() => import('./gloss-mark').then((module) => module.GlossMark));

function StillMark() {
  const GlossMark = glossMark.use();
  return GlossMark ? <GlossMark className="size-full" /> : null;
}

export type LiquidLogoProps = {
  /** Pixels; default 128. */
  size?: number;
  /** Default 1: one loop in 20 s. */
  speed?: number;
  /** Faster while true (the hero's button passes hover or focus). */
  stirred?: boolean;
  className?: string;
};

/** The brand mark as a small animated liquid lens; the still drawing where WebGL cannot run. */
export function LiquidLogo({ size = 128, speed = 1, stirred = false, className }: LiquidLogoProps) {
  const holder = useRef<HTMLDivElement>(null);
  const inputs = useRef({ speed, stirred });
  inputs.current = { speed, stirred };
  const [still, setStill] = useState(false);

  useEffect(() => {
    const element = holder.current;
    if (still || !element) return;
    let stop: (() => void) | null = null;
    let gone = false;
    let started = false;
    const begin = () => {
      if (started || gone) return;
      started = true;
      // The renderer and its shader are not needed for the page's first frame: the lens's
      // ground colour stands in until they arrive, and the still drawing if they cannot.
      void import('./liquid-renderer')
        .then(({ startLiquid }) => {
          if (gone) return;
          stop = startLiquid(element, () => inputs.current, () => setStill(true));
          if (!stop) setStill(true);
        })
        .catch(() => {
          if (!gone) setStill(true);
        });
    };
    // The canvas and its context are made when the mark first comes on screen.
    if (typeof IntersectionObserver === 'undefined') {
      begin();
      return () => {
        gone = true;
        stop?.();
      };
    }
    const observer = new IntersectionObserver((entries) => {
      if (entries.some((entry) => entry.isIntersecting)) {
        observer.disconnect();
        begin();
      }
    });
    observer.observe(element);
    return () => {
      gone = true;
      observer.disconnect();
      stop?.();
    };
  }, [still]);

  return (
    <div
      ref={holder}
      aria-hidden="true"
      data-liquid={still ? 'still' : 'live'}
      className={cn('relative shrink-0 overflow-hidden rounded-full', className)}
      style={{ width: size, height: size, background: '#10133F' }}
    >
      {still && <StillMark />}
    </div>
  );
}
