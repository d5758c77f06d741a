// The animation engine of the page's `m` elements, a chunk of its own (see motion-features.tsx).
export { domMax as default } from 'motion/react';
