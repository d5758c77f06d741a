/**
 * Whether the page is at rest: nobody is looking at it (the window hidden or in the background),
 * nobody has touched it for a while, or the player asked the system for reduced motion. Every
 * animation that loops on its own (the animated mark, the slideshow, the CSS loops of spinners
 * and placeholders) pauses at rest and goes on with the next input: each frame it draws makes the
 * web view composite the whole window again, which at rest would cost a good part of a core for
 * pixels nobody is watching.
 */

/** How long after the last input the page counts as at rest. */
export const REST_AFTER_MS = 10_000;

/** What the page is doing, as far as its looping animations care. */
export type RestSight = {
  /** The window is minimised or otherwise out of sight. */
  hidden: boolean;
  /** Another window has the focus. */
  unfocused: boolean;
  /** No input for REST_AFTER_MS. */
  idle: boolean;
  reducedMotion: boolean;
};

export const atRest = (sight: RestSight): boolean => sight.hidden || sight.unfocused || sight.idle || sight.reducedMotion;

/** Everything of the browser the watch reads, so a test can hand in its own. */
export type RestEnvironment = {
  window: Window;
  document: Document;
  now: () => number;
};

export type RestWatch = {
  atRest: () => boolean;
  /** Calls `changed` whenever the page comes to rest or wakes; returns the stop. */
  subscribe: (changed: () => void) => () => void;
};

// Input that wakes the page. Pointer moves count: a player reading with the mouse over the
// window is there. Capturing on the window sees them before any handler can stop them.
const INPUT_EVENTS = ['pointermove', 'pointerdown', 'keydown', 'wheel', 'touchstart'] as const;

/**
 * Watches the page for rest while anything is subscribed; the listeners and the one timer come
 * with the first subscriber and go with the last.
 */
export function createRestWatch(environment: RestEnvironment, restAfterMs = REST_AFTER_MS): RestWatch {
  const { window: win, document: doc, now } = environment;
  const listeners = new Set<() => void>();
  let reduced: MediaQueryList | null = null;
  let lastInput = 0;
  let timer: number | undefined;
  let sight: RestSight = { hidden: false, unfocused: false, idle: false, reducedMotion: false };
  let resting = false;

  const publish = (next: RestSight) => {
    sight = next;
    const was = resting;
    resting = atRest(sight);
    if (resting !== was) for (const listener of [...listeners]) listener();
  };

  // One timer at a time, set for the moment the last input becomes REST_AFTER_MS old; an input
  // in between only moves `lastInput`, so a moving pointer costs no timer work.
  const armIdle = (delay: number) => {
    timer = win.setTimeout(() => {
      timer = undefined;
      const left = lastInput + restAfterMs - now();
      if (left > 0) armIdle(left);
      else publish({ ...sight, idle: true });
    }, delay);
  };

  const onInput = () => {
    lastInput = now();
    if (timer === undefined) armIdle(restAfterMs);
    if (sight.idle || sight.unfocused) publish({ ...sight, idle: false, unfocused: false });
  };
  const onVisibility = () => {
    const hidden = doc.visibilityState === 'hidden';
    // Coming back into sight is a sign of the player, like an input.
    if (!hidden) onInput();
    publish({ ...sight, hidden });
  };
  const onFocus = () => {
    onInput();
    publish({ ...sight, unfocused: false });
  };
  const onBlur = () => publish({ ...sight, unfocused: true });
  const onReduced = () => publish({ ...sight, reducedMotion: reduced?.matches === true });

  const sightNow = (): RestSight => ({
    hidden: doc.visibilityState === 'hidden',
    unfocused: !doc.hasFocus(),
    idle: false,
    reducedMotion: win.matchMedia?.('(prefers-reduced-motion: reduce)').matches === true,
  });

  const start = () => {
    for (const name of INPUT_EVENTS) win.addEventListener(name, onInput, { capture: true, passive: true });
    win.addEventListener('focus', onFocus);
    win.addEventListener('blur', onBlur);
    doc.addEventListener('visibilitychange', onVisibility);
    reduced = win.matchMedia?.('(prefers-reduced-motion: reduce)') ?? null;
    reduced?.addEventListener?.('change', onReduced);
    lastInput = now();
    armIdle(restAfterMs);
    sight = sightNow();
    resting = atRest(sight);
  };
  const stop = () => {
    for (const name of INPUT_EVENTS) win.removeEventListener(name, onInput, { capture: true });
    win.removeEventListener('focus', onFocus);
    win.removeEventListener('blur', onBlur);
    doc.removeEventListener('visibilitychange', onVisibility);
    reduced?.removeEventListener?.('change', onReduced);
    reduced = null;
    if (timer !== undefined) win.clearTimeout(timer);
    timer = undefined;
  };

  return {
    atRest: () => (listeners.size > 0 ? resting : atRest(sightNow())),
    subscribe: (changed) => {
      if (listeners.size === 0) start();
      listeners.add(changed);
      return () => {
        if (!listeners.delete(changed)) return;
        if (listeners.size === 0) stop();
      };
    },
  };
}
