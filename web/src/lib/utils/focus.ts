// Where the keyboard's focus goes when the element that had it is gone: a dialog that opened by
// itself, or one whose opener (a menu item, a button that changed) has left the page.

/** Marks the control the focus falls back to; the first shown one of these wins. */
export const FOCUS_HOME = 'data-focus-home';

const HOMES = [`[${FOCUS_HOME}]`, 'nav [aria-current=page]'];

/** Whether the element can take the focus now: still on the page, not disabled, not inside a hidden or inert part. */
export function canTakeFocus(element: Element | null): element is HTMLElement {
  return element instanceof HTMLElement && element.isConnected && !element.matches(':disabled') && element.closest('[hidden], [inert]') === null;
}

/** The control a focus coming from the element stands for: a menu's item stands for its trigger. */
export function openerOf(element: Element | null): HTMLElement | null {
  if (!(element instanceof HTMLElement) || element === document.body) return null;
  const menu = element.closest('[role=menu]');
  const trigger = menu?.getAttribute('aria-labelledby');
  return trigger ? document.getElementById(trigger) : element;
}

/** Gives the focus to the page's home control (the library's big button, else the current page's tab); false when none is shown. */
export function focusHome(): boolean {
  for (const selector of HOMES) {
    const home = [...document.querySelectorAll(selector)].find(canTakeFocus);
    if (home) {
      home.focus();
      return true;
    }
  }
  return false;
}
