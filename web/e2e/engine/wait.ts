import type { EnginePage } from './engine';
import { isLostScriptAnswer } from './webdriver';

// Waiting on the page in either engine. A wait fails a hang, never slowness: its bound is
// far beyond what a busy machine needs.

const WAIT_MS = 30_000;
const INTERVAL_MS = 50;

/**
 * Polls a function in the page until it answers a truthy value, and returns that value. An
 * answer the driver lost on its way back counts as no answer yet: the next poll asks again,
 * and the bound still catches a page that never answers.
 */
export async function until<T, A = undefined>(page: EnginePage, what: string, fn: (arg: A) => T, arg?: A): Promise<NonNullable<Awaited<T>>> {
  const deadline = Date.now() + WAIT_MS;
  let last: unknown;
  for (;;) {
    last = await page.evaluate(fn, arg).catch((error: unknown) => {
      if (isLostScriptAnswer(error)) return undefined;
      throw error;
    });
    if (last) return last as NonNullable<Awaited<T>>;
    if (Date.now() > deadline) throw new Error(`waited in vain for ${what} (last answer ${JSON.stringify(last)})`);
    await new Promise((resolve) => setTimeout(resolve, INTERVAL_MS));
  }
}

/**
 * Waits until every animation with an end has ended (a spinner never does, and is left alone),
 * and every open dialog's panel stands whole: it comes in moved from script, which the
 * browser's list of animations does not hold.
 */
export async function settled(page: EnginePage): Promise<void> {
  await until(page, 'the page to settle', () => {
    const browserAnimations = document
      .getAnimations()
      .every((animation) => animation.playState !== 'running' || animation.effect?.getComputedTiming().endTime === Infinity);
    const panels = [...document.querySelectorAll('[role=dialog], [role=alertdialog]')].every((panel) => {
      const style = getComputedStyle(panel);
      return style.opacity === '1' && (style.transform === 'none' || new DOMMatrixReadOnly(style.transform).isIdentity);
    });
    return browserAnimations && panels;
  });
}

/** Waits until the page has drawn two more frames, so what it just changed is on screen. */
export async function drawn(page: EnginePage): Promise<void> {
  await page.evaluate(() => new Promise<null>((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => resolve(null)))));
}
