import { LazyMotion } from 'motion/react';
import type { ReactNode } from 'react';

const loadFeatures = () => import('./motion-bundle').then((module) => module.default);

/**
 * Gives the page's animated elements (`m` from motion/react) their engine, loaded after the
 * first frame instead of with it: the whole engine is bigger than the rest of the first
 * screen's own code. Until it arrives the elements show their starting look. (The lint refuses
 * the full `motion` element, which would bring the engine back into the first load.)
 */
export function MotionFeatures({ children }: { children: ReactNode }) {
  return (
    <LazyMotion features={loadFeatures}>
      {children}
    </LazyMotion>
  );
}
