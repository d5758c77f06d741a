import { useCallback, useEffect, useLayoutEffect, useRef, useState, useSyncExternalStore } from 'react';

/**
 * Where the focus was when a late part arrived: the element and its place among the page's
 * elements. Drawing the part replaces the plain element that stood for it with one of the same
 * shape in the same place; the focus goes on to that one.
 */
let keptFocus: { element: Element; path: number[] } | null = null;

function placeOf(element: Element): number[] {
  const path: number[] = [];
  for (let node: Element = element; node.parentElement; node = node.parentElement) path.unshift([...node.parentElement.children].indexOf(node));
  return path;
}

function keepFocus(): void {
  const active = document.activeElement;
  keptFocus = active && active !== document.body ? { element: active, path: placeOf(active) } : null;
}

/** Gives the focus to the element that took the focused one's place, if it was replaced; called as a part is first drawn. */
function restoreFocus(): void {
  const kept = keptFocus;
  keptFocus = null;
  if (!kept || kept.element.isConnected) return;
  if (document.activeElement && document.activeElement !== document.body) return;
  let node: Element | undefined = document.documentElement;
  for (const index of kept.path) node = node?.children[index];
  if (node instanceof HTMLElement || node instanceof SVGElement) node.focus({ preventScroll: true });
}

/**
 * Parts that arrived while a pointer was down, drawn once it is up. Drawing a part replaces the
 * plain element that stood for it; between that element's pointerdown and its pointerup the
 * browser would then send no click, and the player's press would be lost.
 */
let pressing = false;
let drawAfterPress: (() => void)[] = [];
// A pointer let go outside the window may never say so: a part waits this long at most.
const LONGEST_PRESS_MS = 1_000;

function drawWaiting(): void {
  pressing = false;
  const waiting = drawAfterPress;
  drawAfterPress = [];
  for (const draw of waiting) draw();
}

if (typeof window !== 'undefined') {
  window.addEventListener('pointerdown', () => (pressing = true), true);
  // After the pointerup's own click has been sent.
  const released = () => setTimeout(drawWaiting);
  window.addEventListener('pointerup', released, true);
  window.addEventListener('pointercancel', released, true);
}

function drawWhenNotPressed(draw: () => void): void {
  if (!pressing) {
    draw();
    return;
  }
  if (drawAfterPress.length === 0) setTimeout(drawWaiting, LONGEST_PRESS_MS);
  drawAfterPress.push(draw);
}

export type LatePart<T> = {
  /** Starts loading (once); resolves with the part. */
  load: () => Promise<T>;
  /** The part once it has arrived; asks for it after the first frame that needs it. */
  use: () => T | undefined;
};

/**
 * Code the first screen can draw without: the elements that need it draw a plain stand-in of
 * the same shape until it arrives, right after the first frame, then the real thing in place,
 * with the focus kept where it was and never in the middle of a press.
 */
export function latePart<T>(load: () => Promise<T>): LatePart<T> {
  let part: T | undefined;
  let loading: Promise<T> | undefined;
  const listeners = new Set<() => void>();
  const start = () => {
    loading ??= load().then(
      (loaded) => {
        drawWhenNotPressed(() => {
          keepFocus();
          part = loaded;
          for (const listener of [...listeners]) listener();
          // Kept only for the frame that draws the part: nothing later may send the focus back.
          setTimeout(() => (keptFocus = null));
        });
        return loaded;
      },
      (error: unknown) => {
        // The next element that needs it tries again.
        loading = undefined;
        throw error;
      },
    );
    return loading;
  };
  const subscribe = (listener: () => void) => {
    listeners.add(listener);
    return () => listeners.delete(listener);
  };
  const current = () => part;
  return {
    load: start,
    use() {
      const loaded = useSyncExternalStore(subscribe, current, current);
      const ready = loaded !== undefined;
      useEffect(() => {
        if (!ready) start().catch(() => undefined);
      }, [ready]);
      useLayoutEffect(() => {
        if (ready) restoreFocus();
      }, [ready]);
      return loaded;
    },
  };
}

/**
 * Keeps an early press until the control's code arrives (then `spend`), or until the player
 * leaves it first: Escape, Tab or a press outside `on` drops it.
 */
function useKeptPress(on: Element | null, arrived: boolean, spend: () => void, drop: () => void): void {
  useEffect(() => {
    if (!on) return;
    if (arrived) {
      spend();
      return;
    }
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape' || event.key === 'Tab') drop();
    };
    const onPointer = (event: PointerEvent) => {
      if (!(event.target instanceof Node && on.contains(event.target))) drop();
    };
    document.addEventListener('keydown', onKey, true);
    document.addEventListener('pointerdown', onPointer, true);
    return () => {
      document.removeEventListener('keydown', onKey, true);
      document.removeEventListener('pointerdown', onPointer, true);
    };
  }, [on, arrived, spend, drop]);
}

/**
 * A press on a control whose code is still on its way, kept: the control opens as the code
 * arrives (give `pressed` to its `defaultOpen`), rather than the press being lost on a control
 * that already looks ready. Escape, Tab or a press elsewhere before then drops it, and it is
 * spent once the control has been drawn with its code (`arrived`).
 */
export function useEarlyPress(part: LatePart<unknown>, arrived: boolean): { pressed: boolean; press: (event: { currentTarget: Element }) => void } {
  const [pressedOn, setPressedOn] = useState<Element | null>(null);
  const drop = useCallback(() => setPressedOn(null), []);
  useKeptPress(pressedOn, arrived, drop, drop);
  const press = (event: { currentTarget: Element }) => {
    setPressedOn(event.currentTarget);
    part.load().catch(() => undefined);
  };
  return { pressed: pressedOn !== null, press };
}

/**
 * The same for a context menu (a right-click, the menu key, Shift+F10) on an element whose menu's
 * code is still on its way: once the code has arrived, the menu is asked for again where the
 * first one was, on the element as it is then drawn (`ref`; drawing the menu replaces it).
 */
export function useEarlyContextMenu(
  part: LatePart<unknown>,
  arrived: boolean,
): { ref: (element: HTMLElement | null) => void; onContextMenu: (event: { currentTarget: Element; clientX: number; clientY: number }) => void } {
  const element = useRef<HTMLElement | null>(null);
  const [asked, setAsked] = useState<{ on: Element; x: number; y: number } | null>(null);
  const drop = useCallback(() => setAsked(null), []);
  const spend = useCallback(() => {
    setAsked(null);
    if (!asked || !element.current) return;
    const { x, y } = asked;
    element.current.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true, composed: true, button: 2, clientX: x, clientY: y }));
  }, [asked]);
  useKeptPress(asked?.on ?? null, arrived, spend, drop);
  const ref = useCallback((drawn: HTMLElement | null) => void (element.current = drawn), []);
  const onContextMenu = (event: { currentTarget: Element; clientX: number; clientY: number }) => {
    setAsked({ on: event.currentTarget, x: event.clientX, y: event.clientY });
    part.load().catch(() => undefined);
  };
  return { ref, onContextMenu };
}
