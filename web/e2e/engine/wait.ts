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
 * Whether the page is at rest: every animation with an end has ended (a spinner never does, and
 * is left alone), and every open dialog's panel stands whole: it comes in moved from script,
 * which the browser's list of animations does not hold. Runs in the page.
 */
function atRest(): boolean {
  const browserAnimations = document
    .getAnimations()
    .every((animation) => animation.playState !== 'running' || animation.effect?.getComputedTiming().endTime === Infinity);
  const panels = [...document.querySelectorAll('[role=dialog], [role=alertdialog]')].every((panel) => {
    const style = getComputedStyle(panel);
    return style.opacity === '1' && (style.transform === 'none' || new DOMMatrixReadOnly(style.transform).isIdentity);
  });
  return browserAnimations && panels;
}

/** Waits until the page is at rest. */
export async function settled(page: EnginePage): Promise<void> {
  await until(page, 'the page to settle', atRest);
}

interface RestingInput<A> {
  arg: A;
  waits: [string, string, string];
  waitMs: number;
  intervalMs: number;
}
type RestingAnswer<T> = { value: T } | { waited: string; last: unknown };

/**
 * Polls a function until it answers, waits for the page to come to rest, and polls the function
 * again until it answers once more: a reading of something the page may still be animating in.
 * The three waits run in the page as one script, so a poll costs no round trip to the browser
 * (the page's own timers pace them: not for a page under a test's clock). An answer the driver
 * lost on its way back asks the whole again, as the waits only read the page.
 */
export async function untilAtRest<T, A = undefined>(
  page: EnginePage,
  what: [first: string, again: string],
  fn: (arg: A) => T,
  arg?: A,
): Promise<NonNullable<Awaited<T>>> {
  // Both functions travel as their source, put together here into one: the page's policy
  // forbids compiling script in the page.
  const script = new Function(
    'input',
    `const fn = (${fn.toString()});
    const atRest = (${atRest.toString()});
    const deadline = performance.now() + input.waitMs;
    let last;
    const poll = (what, check) =>
      new Promise((resolve, reject) => {
        const tick = () => {
          try {
            last = check();
          } catch (error) {
            reject(error);
            return;
          }
          if (last) resolve(last);
          else if (performance.now() > deadline) reject({ waited: what });
          else setTimeout(tick, input.intervalMs);
        };
        tick();
      });
    return poll(input.waits[0], () => fn(input.arg))
      .then(() => poll(input.waits[1], atRest))
      .then(() => poll(input.waits[2], () => fn(input.arg)))
      .then((value) => ({ value }), (failure) => (typeof failure?.waited === 'string' ? { waited: failure.waited, last: last ?? null } : Promise.reject(failure)));`,
  ) as (input: RestingInput<A | null>) => Promise<RestingAnswer<NonNullable<Awaited<T>>>>;
  const input: RestingInput<A | null> = { arg: arg ?? null, waits: [what[0], 'the page to settle', what[1]], waitMs: WAIT_MS, intervalMs: INTERVAL_MS };
  const deadline = Date.now() + WAIT_MS;
  for (;;) {
    const answer = await page.evaluate(script, input).catch((error: unknown) => {
      if (isLostScriptAnswer(error) && Date.now() < deadline) return undefined;
      throw error;
    });
    if (answer === undefined) continue;
    if ('value' in answer) return answer.value;
    throw new Error(`waited in vain for ${answer.waited} (last answer ${JSON.stringify(answer.last)})`);
  }
}

/** Waits until the page has drawn two more frames, so what it just changed is on screen. */
export async function drawn(page: EnginePage): Promise<void> {
  await page.evaluate(() => new Promise<null>((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => resolve(null)))));
}
