import { useEffect, useRef, useState } from 'react';
import { captureStep } from './key-names';

export type KeyCapture = {
  /** The control listening for its new key, if any. */
  listening: string | null;
  /** Starts listening for `control`, or stops when it is the one listening. */
  toggle: (control: string) => void;
};

/**
 * Listens for one control's new key. While listening, every key press of the window comes
 * here first (capture phase), so Tab, Enter or Esc never reach the focused button, a dialog
 * or the page's own shortcuts.
 */
export function useKeyCapture(onKey: (control: string, key: number) => void): KeyCapture {
  const [listening, setListening] = useState<string | null>(null);
  const onKeyRef = useRef(onKey);
  useEffect(() => {
    onKeyRef.current = onKey;
  });

  useEffect(() => {
    if (listening === null) return;
    const control = listening;
    const handle = (event: KeyboardEvent) => {
      // `keyCode` is deprecated, but it is the one field that carries the virtual-key code.
      const step = captureStep(event.keyCode);
      if (step.kind === 'pass') return;
      event.preventDefault();
      event.stopImmediatePropagation();
      setListening(null);
      if (step.kind === 'assign') onKeyRef.current(control, step.key);
    };
    window.addEventListener('keydown', handle, { capture: true });
    return () => window.removeEventListener('keydown', handle, { capture: true });
  }, [listening]);

  return {
    listening,
    toggle: (control) => setListening((current) => (current === control ? null : control)),
  };
}
