import { useSyncExternalStore } from 'react';
import { createRestWatch, type RestWatch } from './rest-watch';

export { REST_AFTER_MS, atRest, createRestWatch, type RestSight, type RestWatch } from './rest-watch';

let shared: RestWatch | null = null;

/** The page's one rest watch, made on first use. */
export function pageRest(): RestWatch {
  shared ??= createRestWatch({ window, document, now: () => performance.now() });
  return shared;
}

/** True while the page is at rest: its looping animations hold still. */
export function usePageAtRest(): boolean {
  const watch = pageRest();
  return useSyncExternalStore(watch.subscribe, watch.atRest);
}

/**
 * Marks the document's root with `data-at-rest` while the page is at rest, which pauses the
 * style sheet's looping animations (motion.css); returns the stop.
 */
export function markRestOnRoot(root: HTMLElement = document.documentElement): () => void {
  const watch = pageRest();
  const show = () => root.toggleAttribute('data-at-rest', watch.atRest());
  const stop = watch.subscribe(show);
  show();
  return stop;
}
