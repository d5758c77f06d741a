import type { EnginePage } from './engine';
import { until } from './wait';

// What a player does, in either engine: find an element as the screen shows it, then press
// the real mouse or keyboard on it.

/** An element found by a selector, and by its name (its label, else its text) when given. */
export interface Target {
  css: string;
  name?: string;
  /** Which of the shown matches; -1 for the last. The first when left out. */
  nth?: number;
}

export const describeTarget = (target: Target) => `${target.css}${target.name ? ` named “${target.name}”` : ''}${target.nth ? ` #${target.nth}` : ''}`;

export interface Point {
  x: number;
  y: number;
}

/** Brings the target into view and answers its centre, or null while it is not shown. */
function centreOf(target: Target): Point | null {
  const shown = [...document.querySelectorAll<HTMLElement>(target.css)].filter(
    (element) =>
      element.getClientRects().length > 0 &&
      (target.name === undefined || (element.getAttribute('aria-label') ?? element.textContent ?? '').trim() === target.name),
  );
  const element = target.nth === -1 ? shown[shown.length - 1] : shown[target.nth ?? 0];
  if (!element) return null;
  element.scrollIntoView({ block: 'nearest', inline: 'nearest' });
  const box = element.getBoundingClientRect();
  return box.width > 0 && box.height > 0 ? { x: box.left + box.width / 2, y: box.top + box.height / 2 } : null;
}

/**
 * Waits for the target to be shown and to stand still (a dialog slides in as it opens; a click
 * at a centre measured mid-slide lands beside the target), then clicks its centre with the mouse.
 */
export async function clickOn(page: EnginePage, target: Target, modifier?: 'Control'): Promise<void> {
  const what = `${describeTarget(target)} to be shown`;
  let point = await until(page, what, centreOf, target);
  // A target that never stands still (a looping animation) is clicked where it last was.
  for (let looks = 0; looks < 100; looks += 1) {
    const again = await until(page, what, centreOf, target);
    if (again.x === point.x && again.y === point.y) break;
    point = again;
  }
  await page.click(point.x, point.y, modifier);
}

/** Waits until an element of the selector is shown. */
export async function shown(page: EnginePage, css: string): Promise<void> {
  await until(page, `${css} to be shown`, (selector) => [...document.querySelectorAll(selector)].some((element) => element.getClientRects().length > 0), css);
}

/** Gives the target the focus as a script would, without a pointer. */
export async function focusOn(page: EnginePage, target: Target): Promise<void> {
  await until(
    page,
    `${describeTarget(target)} to take the focus`,
    (wanted) => {
      const element = [...document.querySelectorAll<HTMLElement>(wanted.css)].find(
        (candidate) => wanted.name === undefined || (candidate.getAttribute('aria-label') ?? candidate.textContent ?? '').trim() === wanted.name,
      );
      element?.focus();
      return element !== undefined && document.activeElement === element;
    },
    target,
  );
}
