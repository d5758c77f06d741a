import { useCallback, useEffect, useRef, useState } from 'react';

export const SEND_DELAY_MS = 400;

export interface DelayedSend {
  value: string;
  onChange: (value: string) => void;
}

/**
 * Text typed into a field that is sent once typing pauses. While the player types, the value
 * from outside is ignored so a late snapshot cannot overwrite keystrokes; otherwise the field
 * follows it. A field that goes away drops its pending send.
 */
export function useDelayedSend(outside: string, send: (value: string) => void, delay = SEND_DELAY_MS): DelayedSend {
  const [value, setValue] = useState(outside);
  const editing = useRef(false);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const latestSend = useRef(send);
  latestSend.current = send;

  useEffect(() => {
    if (!editing.current) setValue(outside);
  }, [outside]);

  useEffect(
    () => () => {
      if (timer.current !== null) clearTimeout(timer.current);
    },
    [],
  );

  const onChange = useCallback(
    (next: string) => {
      setValue(next);
      editing.current = true;
      if (timer.current !== null) clearTimeout(timer.current);
      timer.current = setTimeout(() => {
        timer.current = null;
        editing.current = false;
        latestSend.current(next);
      }, delay);
    },
    [delay],
  );

  return { value, onChange };
}
