import type { EnginePage } from '../engine/engine';

// The names a screen reader gives the page's Tab stops, by axe's reading of the accessible
// name: two stops of one screen that share a name must do the same thing, or a player who
// hears the list cannot tell which is which. axe must be in the page (axe-check.ts puts it there).

/** Each name that more than one shown Tab stop carries, with what carries it; a stop with no name as "(no name)". */
export function sharedNames(page: EnginePage): Promise<string[]> {
  return page.evaluate(() => {
    type Axe = { setup(root: Node): unknown; teardown(): void; commons: { text: { accessibleText(element: Element): string } } };
    const axe = (window as unknown as { axe: Axe }).axe;
    axe.setup(document);
    try {
      const stops = [...document.querySelectorAll<HTMLElement>('a[href], button, input, select, textarea, [tabindex], [contenteditable=true]')].filter(
        (element) =>
          element.tabIndex >= 0 &&
          !(element as HTMLButtonElement).disabled &&
          element.closest('[inert], [aria-hidden=true]') === null &&
          element.getClientRects().length > 0 &&
          getComputedStyle(element).visibility !== 'hidden',
      );
      // What a stop does, so that two stops doing the same thing may share a name: a link's
      // target, or what the page marks as the same deed.
      const deed = (element: HTMLElement) => element.getAttribute('data-same-as') ?? (element instanceof HTMLAnchorElement ? `link ${element.href}` : null);
      const byName = new Map<string, HTMLElement[]>();
      for (const stop of stops) {
        // A screen reader tells a navigation's or a group's name with the buttons in it: the top
        // bar's Mods page and the settings' Mods pane, or each controller key's Change, are told
        // apart by it.
        const context = stop.closest('nav[aria-label], [role=navigation][aria-label], [role=group][aria-labelledby], [role=group][aria-label]');
        const navigation = context && axe.commons.text.accessibleText(context);
        const own = axe.commons.text.accessibleText(stop).replace(/\s+/g, ' ').trim().toLowerCase();
        const name = own ? `${navigation ? `${navigation} › ` : ''}${own}` : '(no name)';
        byName.set(name, [...(byName.get(name) ?? []), stop]);
      }
      const describe = (element: HTMLElement) => `<${element.localName}${element.id ? `#${element.id}` : ''}${element.className && typeof element.className === 'string' ? ` class="${element.className.slice(0, 40)}…"` : ''}>`;
      return [...byName.entries()]
        .filter(([name, found]) => {
          if (name === '(no name)') return true;
          const first = deed(found[0]!);
          return found.length > 1 && (first === null || found.some((element) => deed(element) !== first));
        })
        .map(([name, found]) => `${name}: ${found.map(describe).join(', ')}`);
    } finally {
      axe.teardown();
    }
  });
}
