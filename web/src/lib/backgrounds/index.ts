export { BACKDROPS, DEFAULT_BACKDROP, ARTWORK_COUNT } from './catalogue';
export type { Backdrop } from './types';
export { BACKDROP_KEY, SHUFFLE, backdropStore, setBackdrop, useBackdrop, useBackdropChoice } from './choice-store';
export { BACKDROP_BASES, artProperties, backdropBase, fnv1a, placeBackdrop, type Placement } from './placement';
