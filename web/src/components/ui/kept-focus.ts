import { type RefObject, useLayoutEffect } from 'react';
import { canTakeFocus } from '@/lib/utils/focus';

/** Set on a part holding the focus it kept for a player on the keyboard, so it can show it. */
export const KEPT_FOCUS = 'data-kept-focus';

const CONTROLS = 'button, [href], input, select, textarea, [tabindex]:not([tabindex="-1"])';

/** The part's first control that can take the focus now, the lost one aside. */
function nextControlIn(part: HTMLElement, lost: Element): HTMLElement | null {
  return [...part.querySelectorAll(CONTROLS)].find((control): control is HTMLElement => control !== lost && canTakeFocus(control)) ?? null;
}

function gone(element: Element): boolean {
  return !element.isConnected || element.matches(':disabled');
}

/**
 * Keeps the keyboard's place in a part of the page whose control can leave or turn disabled while
 * it has the focus (a button a spinner takes the place of, a button that waits for a job): the
 * focus goes to the part's next control that can take it, else to the part itself, so the next
 * Tab goes on from there and not from the top of the window. A focus the player moves elsewhere,
 * or that something else takes, is left where it is.
 */
export function useFocusKeptIn(ref: RefObject<HTMLElement | null>): void {
  // Attached as the part is drawn, not after: a focus given at once must already be watched.
  useLayoutEffect(() => {
    const part = ref.current;
    if (!part) return;
    let held: Element | null = null;
    // Whether the player reached or last pressed the held control from the keyboard: the part
    // then shows it has the focus, as the control's ring did.
    let ringed = false;
    const byKeyboard = () => void (ringed = true);
    const byPointer = () => void (ringed = false);
    let watch: MutationObserver | null = null;

    const release = () => {
      watch?.disconnect();
      watch = null;
      held = null;
    };
    const rescue = () => {
      const lost = held;
      if (!lost || !gone(lost)) return;
      const active = document.activeElement;
      // Only a focus that fell to nothing, or still sits on the lost control, is ours to move.
      if (active && active !== document.body && active !== lost) return release();
      release();
      const next = nextControlIn(part, lost);
      if (next) return next.focus();
      part.tabIndex = -1;
      part.toggleAttribute(KEPT_FOCUS, ringed);
      part.focus();
    };
    const hold = (control: Element) => {
      held = control;
      ringed = control.matches(':focus-visible');
      watch ??= new MutationObserver(rescue);
      watch.observe(part, { subtree: true, childList: true, attributes: true, attributeFilter: ['disabled'] });
    };
    const onFocusIn = (event: FocusEvent) => {
      if (event.target !== part) hold(event.target as Element);
    };
    const onFocusOut = (event: FocusEvent) => {
      if (event.target === part) {
        part.removeAttribute('tabindex');
        part.removeAttribute(KEPT_FOCUS);
        return;
      }
      const to = event.relatedTarget;
      if (to instanceof Node && part.contains(to)) return;
      // Judged once the change that took the focus is whole. A control still there and usable
      // was left by the player (a click elsewhere), unless it still holds the page's focus:
      // then the window went to the background, and the control has the focus on its return.
      queueMicrotask(() => {
        if (!held) return;
        if (gone(held)) rescue();
        else if (document.activeElement !== held) release();
      });
    };

    const focused = document.activeElement;
    if (focused && focused !== part && part.contains(focused)) hold(focused);
    part.addEventListener('focusin', onFocusIn);
    part.addEventListener('focusout', onFocusOut);
    part.addEventListener('keydown', byKeyboard);
    part.addEventListener('pointerdown', byPointer);
    return () => {
      part.removeEventListener('focusin', onFocusIn);
      part.removeEventListener('focusout', onFocusOut);
      part.removeEventListener('keydown', byKeyboard);
      part.removeEventListener('pointerdown', byPointer);
      release();
    };
  }, [ref]);
}
