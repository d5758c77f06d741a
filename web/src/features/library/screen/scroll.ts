/** How far the page has scrolled over the hero: the picture's cover and the content's squeeze. */
export function scrollValues(scrollTop: number, visible: number) {
  const height = Math.max(1, visible);
  return {
    cover: Math.min(1, scrollTop / height),
    squeeze: Math.min(1, scrollTop / (0.8 * height)),
  };
}

/**
 * Where the column settles after scrolling stops between the top and the details panel:
 * going down it snaps to the panel once past 12 % of the way, going up only while past 88 %.
 */
export function snapTarget(scrollTop: number, panelTop: number, goingDown: boolean): number | null {
  if (scrollTop <= 0 || scrollTop >= panelTop || panelTop <= 0) return null;
  const share = scrollTop / panelTop;
  return share > (goingDown ? 0.12 : 0.88) ? panelTop : 0;
}

/** The hero content's scale: the smaller of width/1320 and height/860, kept in [0.72, 1]. */
export function heroScale(width: number, height: number): number {
  const scale = Math.min(1, Math.max(0.72, Math.min(width / 1320, height / 860)));
  return Math.round(scale * 1000) / 1000;
}
