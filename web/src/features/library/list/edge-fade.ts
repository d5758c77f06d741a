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

/**
 * The edges fade under two shades in the sidebar's colour laid over the list, not through a mask
 * on the list: WebKit composites a masked layer again on every frame anything on the page draws,
 * so a mask kept the whole list repainting for as long as the animated mark moved.
 */
export function applyEdgeFade(element: HTMLElement) {
  const { top, bottom } = edgeFade(element.scrollTop, element.scrollHeight, element.clientHeight);
  const frame = element.parentElement;
  if (!frame) return;
  frame.style.setProperty('--fade-top', `${top}px`);
  frame.style.setProperty('--fade-bottom', `${bottom}px`);
}

/**
 * Keeps a scrolling element's edges faded by how much is hidden beyond them (the shades of
 * `EdgeShades` in its parent), recomputed on scroll,
 * on resize, and when the sidebar's width transition ends (the rows reflow then).
 */
export function useEdgeFade(ref: RefObject<HTMLElement | null>) {
  useEffect(() => {
    const element = ref.current;
    if (!element) return;
    const update = () => applyEdgeFade(element);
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
