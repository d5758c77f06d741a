import { useEffect, useSyncExternalStore, type ReactNode } from 'react';
import type engineModule from './motion-bundle';

type Engine = typeof engineModule;

let engine: Engine | undefined;
let loading: Promise<Engine> | undefined;
const listeners = new Set<() => void>();

/** Loads the animation engine once; every later call gets the same answer. */
export function loadMotionEngine(): Promise<Engine> {
  loading ??= import('./motion-bundle').then((module) => {
    engine = module.default;
    for (const listener of [...listeners]) listener();
    return module.default;
  });
  return loading;
}

/** The engine, once it has arrived. */
export const loadedMotionEngine = (): Engine | undefined => engine;

const subscribe = (listener: () => void) => {
  listeners.add(listener);
  return () => listeners.delete(listener);
};
const isReady = () => engine !== undefined;

/**
 * Whether the animation engine has arrived. Until then an `m` element shows its starting look
 * and moves to its end once the engine comes; an element that must stand where it ends from
 * its first frame (a dialog the player clicks in at once) starts there instead.
 */
export function useMotionEngineReady(): boolean {
  return useSyncExternalStore(subscribe, isReady, isReady);
}

/**
 * Starts loading the page's animation engine once the first frame is drawn, instead of with
 * it: the engine is bigger than the rest of the first screen's own code. The animated elements
 * (`m` from motion/react) sit inside a `MotionScope` in code that loads later, so no part of
 * motion comes with the first screen. (The lint refuses the full `motion` element, which would
 * bring the engine back into the first load.)
 */
export function MotionFeatures({ children }: { children: ReactNode }) {
  useEffect(() => void loadMotionEngine(), []);
  return children;
}
