import { LazyMotion } from 'motion/react';
import { useSyncExternalStore, type ReactNode } from 'react';

let engineReady = false;
const listeners = new Set<() => void>();

const loadFeatures = () =>
  import('./motion-bundle').then((module) => {
    engineReady = true;
    for (const listener of [...listeners]) listener();
    return module.default;
  });

const subscribe = (listener: () => void) => {
  listeners.add(listener);
  return () => listeners.delete(listener);
};
const isReady = () => engineReady;

/**
 * Whether the animation engine has arrived. Until then an `m` element shows its starting look
 * and moves to its end once the engine comes; an element that must stand where it ends from
 * its first frame (a dialog the player clicks in at once) starts there instead.
 */
export function useMotionEngineReady(): boolean {
  return useSyncExternalStore(subscribe, isReady, isReady);
}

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
