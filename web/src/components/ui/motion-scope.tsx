import { LazyMotion } from 'motion/react';
import type { ReactNode } from 'react';
import { loadMotionEngine, loadedMotionEngine, useMotionEngineReady } from './motion-features';

/**
 * Gives the `m` elements inside it the page's animation engine: at once where it has arrived,
 * else as it comes (see motion-features.tsx). Only code that loads after the first screen uses
 * it, so motion stays out of the first screen's script.
 */
export function MotionScope({ children }: { children: ReactNode }) {
  // Drawn again as the engine arrives, so the scope hands it over without waiting a frame.
  useMotionEngineReady();
  return <LazyMotion features={loadedMotionEngine() ?? loadMotionEngine}>{children}</LazyMotion>;
}
