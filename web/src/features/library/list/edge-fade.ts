import { useEffect, type RefObject } from 'react';

/** How far the list's top edge fades in after scrolling, and its bottom edge before the end. */
export const TOP_FADE_PX = 24;
export const BOTTOM_FADE_PX = 32;

export interface EdgeFade {
  top: number;
  bottom: number;
}

/** The fade lengths for a scroll position: as long as the hidden distance, up to each edge's limit. */
export function edgeFade(scrollTop: number, scrollHeight: number, clientHeight: number): EdgeFade {
  const above = Math.max(0, scrollTop);
  const below = Math.max(0, scrollHeight - clientHeight - scrollTop);
  return { top: Math.min(TOP_FADE_PX, Math.round(above)), bottom: Math.min(BOTTOM_FADE_PX, Math.round(below)) };
}

/** A mask that fades the given lengths out of view; none when nothing is hidden. */
export function fadeMask({ top, bottom }: EdgeFade): string {
  if (top === 0 && bottom === 0) return '';
  return `linear-gradient(to bottom, transparent 0, #000 ${top}px, #000 calc(100% - ${bottom}px), transparent 100%)`;
}

function applyFade(element: HTMLElement) {
  const mask = fadeMask(edgeFade(element.scrollTop, element.scrollHeight, element.clientHeight));
  element.style.maskImage = mask;
  element.style.setProperty('-webkit-mask-image', mask);
}

/**
 * Keeps a scrolling element's edges faded by how much is hidden beyond them, recomputed on scroll,
 * on resize, and when the sidebar's width transition ends (the rows reflow then).
 */
export function useEdgeFade(ref: RefObject<HTMLElement | null>) {
  useEffect(() => {
    const element = ref.current;
    if (!element) return;
    const update = () => applyFade(element);
    const onTransitionEnd = (event: TransitionEvent) => {
      if (event.propertyName === 'width') update();
    };
    update();
    element.addEventListener('scroll', update, { passive: true });
    window.addEventListener('transitionend', onTransitionEnd);
    const resize = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(update);
    resize?.observe(element);
    // The rows change height as the list fills; the content box alone does not resize then.
    const mutations = typeof MutationObserver === 'undefined' ? null : new MutationObserver(update);
    mutations?.observe(element, { childList: true, subtree: true });
    return () => {
      element.removeEventListener('scroll', update);
      window.removeEventListener('transitionend', onTransitionEnd);
      resize?.disconnect();
      mutations?.disconnect();
    };
  }, [ref]);
}
