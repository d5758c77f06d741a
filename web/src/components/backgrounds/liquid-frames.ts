/**
 * When the animated mark draws. Every frame it draws makes the web view composite the window
 * again, which without a GPU costs several milliseconds, so frames come only while the mark can
 * be seen, and at most at MARK_FRAME_RATE: the liquid moves slowly enough that more adds nothing.
 */
export const MARK_FRAME_RATE = 15;
const FRAME_MS = 1000 / MARK_FRAME_RATE;

export type MarkSight = {
  /** The page is at rest (lib/rest): hidden, in the background, untouched or asked for less motion. */
  atRest: boolean;
  /** The page address fixes the time: one still frame. */
  fixedTime: boolean;
  inView: boolean;
  /** A modal dialog hides the page the mark is on. */
  covered: boolean;
};

/** True while the mark may run its frame loop; otherwise it shows one still frame. */
export function markMayMove(sight: MarkSight): boolean {
  return !sight.atRest && !sight.fixedTime && sight.inView && !sight.covered;
}

// A little slack, so a display's frames that arrive a hair early are not skipped in turn.
const SLACK_MS = 2;

/**
 * How long a frame offered at `now` waits before it is drawn, the last drawn one having been at
 * `lastDrawnAt`: 0 when it is due. The loop sleeps that long instead of asking for every frame
 * of the display, so between two drawn frames the page does no work at all.
 */
export function frameWait(now: number, lastDrawnAt: number | undefined): number {
  if (lastDrawnAt === undefined) return 0;
  return Math.max(0, lastDrawnAt + FRAME_MS - SLACK_MS - now);
}

/**
 * A modal dialog marks everything outside it hidden from assistive technology (`aria-hidden`);
 * the mark's own holder is hidden that way too, so the search starts above it.
 */
export function coveredByModal(holder: Element): boolean {
  return holder.parentElement?.closest('[aria-hidden="true"]') != null;
}

/** Calls `changed` whenever a dialog hides or shows the rest of the page; returns the stop. */
export function watchModalCover(changed: () => void): () => void {
  if (typeof MutationObserver === 'undefined') return () => {};
  const observer = new MutationObserver(changed);
  observer.observe(document.body, { subtree: true, attributes: true, attributeFilter: ['aria-hidden'] });
  return () => observer.disconnect();
}
