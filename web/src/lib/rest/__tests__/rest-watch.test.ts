import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { REST_AFTER_MS, createRestWatch, type RestWatch } from '../rest-watch';

// The system's reduced-motion preference, which a test can turn on and off.
function motionPreference(reduce: boolean) {
  const listeners = new Set<() => void>();
  const query = {
    matches: reduce,
    addEventListener: (_: string, listener: () => void) => listeners.add(listener),
    removeEventListener: (_: string, listener: () => void) => listeners.delete(listener),
  };
  vi.spyOn(window, 'matchMedia').mockReturnValue(query as unknown as MediaQueryList);
  return {
    set(value: boolean) {
      query.matches = value;
      for (const listener of listeners) listener();
    },
  };
}

let visibility: DocumentVisibilityState = 'visible';
beforeEach(() => {
  vi.useFakeTimers();
  visibility = 'visible';
  vi.spyOn(document, 'visibilityState', 'get').mockImplementation(() => visibility);
  vi.spyOn(document, 'hasFocus').mockReturnValue(true);
});
afterEach(() => vi.useRealTimers());

function watched(): { watch: RestWatch; changes: () => number; stop: () => void } {
  const watch = createRestWatch({ window, document, now: () => Date.now() });
  let count = 0;
  const stop = watch.subscribe(() => (count += 1));
  return { watch, changes: () => count, stop };
}

const pointerMove = () => window.dispatchEvent(new Event('pointermove'));

describe('the page at rest', () => {
  it('comes to rest after a while without input, and wakes with the next one', () => {
    motionPreference(false);
    const { watch, changes, stop } = watched();
    expect(watch.atRest()).toBe(false);
    // Input keeps it awake however long it goes on.
    for (let second = 0; second < 30; second += 1) {
      vi.advanceTimersByTime(1_000);
      pointerMove();
    }
    expect(watch.atRest()).toBe(false);
    vi.advanceTimersByTime(REST_AFTER_MS - 1);
    expect(watch.atRest()).toBe(false);
    vi.advanceTimersByTime(1);
    expect(watch.atRest()).toBe(true);
    window.dispatchEvent(new KeyboardEvent('keydown', { key: 'a' }));
    expect(watch.atRest()).toBe(false);
    // One change to rest, one back: none while it only stayed awake.
    expect(changes()).toBe(2);
    stop();
  });

  it.each<[string, () => void, () => void]>([
    [
      'the window hidden, until it shows again',
      () => {
        visibility = 'hidden';
        document.dispatchEvent(new Event('visibilitychange'));
      },
      () => {
        visibility = 'visible';
        document.dispatchEvent(new Event('visibilitychange'));
      },
    ],
    ['another window focused, until this one is again', () => window.dispatchEvent(new Event('blur')), () => window.dispatchEvent(new Event('focus'))],
    ['another window focused, until the pointer moves over this one', () => window.dispatchEvent(new Event('blur')), pointerMove],
  ])('rests with %s', (_, rest, wake) => {
    motionPreference(false);
    const { watch, stop } = watched();
    rest();
    expect(watch.atRest()).toBe(true);
    wake();
    expect(watch.atRest()).toBe(false);
    stop();
  });

  it('rests for as long as the system asks for reduced motion, input or not', () => {
    const preference = motionPreference(true);
    const { watch, stop } = watched();
    expect(watch.atRest()).toBe(true);
    pointerMove();
    expect(watch.atRest()).toBe(true);
    preference.set(false);
    expect(watch.atRest()).toBe(false);
    stop();
  });

  it('starts at rest when the page opens behind another window, and looks again for each subscriber', () => {
    motionPreference(false);
    vi.mocked(document.hasFocus).mockReturnValue(false);
    const watch = createRestWatch({ window, document, now: () => Date.now() });
    expect(watch.atRest()).toBe(true);
    const stop = watch.subscribe(() => undefined);
    expect(watch.atRest()).toBe(true);
    stop();
  });

  it('lets go of its listeners and its timer with the last subscriber', () => {
    motionPreference(false);
    const added = vi.spyOn(window, 'addEventListener');
    const removed = vi.spyOn(window, 'removeEventListener');
    const watch = createRestWatch({ window, document, now: () => Date.now() });
    const first = watch.subscribe(() => undefined);
    const second = watch.subscribe(() => undefined);
    first();
    expect(removed).not.toHaveBeenCalled();
    second();
    expect(removed.mock.calls.map(([name]) => name).sort()).toEqual(added.mock.calls.map(([name]) => name).sort());
    expect(vi.getTimerCount()).toBe(0);
  });
});
