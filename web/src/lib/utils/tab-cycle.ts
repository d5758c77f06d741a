// In the launcher's window the page is all there is: Tab from its last stop has nowhere else to
// go, and the engine would hand the focus to the window itself, a stop that shows nothing and
// does nothing, before the page's first stop again. So the page closes the cycle itself: Tab
// from the last stop goes to the first, Shift+Tab from the first to the last. A browser keeps
// its own way out to its address bar and tabs.

import { canTakeFocus } from './focus';

const CANDIDATES =
  'a[href], button, input:not([type=hidden]), select, textarea, summary, [tabindex], [contenteditable=""], [contenteditable="true"]';

/** The page's Tab stops in document order: shown, enabled, not taken out of the order. */
export function tabStops(root: ParentNode = document): HTMLElement[] {
  return [...root.querySelectorAll(CANDIDATES)].filter(
    (element): element is HTMLElement =>
      canTakeFocus(element) && element.tabIndex >= 0 && element.getClientRects().length > 0 && getComputedStyle(element).visibility === 'visible',
  );
}

/** Keeps Tab and Shift+Tab going round the page's own stops; call once, for the window only. */
export function closeTabCycle(target: Document = document): void {
  target.addEventListener('keydown', (event) => {
    // A dialog's focus trap wraps its own cycle and has already taken the key.
    if (event.key !== 'Tab' || event.defaultPrevented || event.ctrlKey || event.altKey || event.metaKey) return;
    const stops = tabStops(target);
    const from = target.activeElement;
    const to = event.shiftKey ? (from === stops[0] ? stops.at(-1) : undefined) : from === stops.at(-1) ? stops[0] : undefined;
    if (!to || to === from) return;
    event.preventDefault();
    to.focus();
  });
}
