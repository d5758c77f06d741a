import { useRef, type KeyboardEvent } from 'react';

/**
 * Radio-group keyboard use over a list of items: one Tab stop (the checked item, else the
 * first), arrows (mirrored in right-to-left), Home and End move the focus and choose.
 */
export function useRovingRadios<V extends string>(values: readonly V[], value: V | null, onChange: (value: V) => void) {
  const elements = useRef(new Map<V, HTMLElement>());
  const tabStop = value !== null && values.includes(value) ? value : values[0];

  const onKeyDown = (from: V, event: KeyboardEvent<HTMLElement>) => {
    const index = values.indexOf(from);
    const rtl = getComputedStyle(event.currentTarget).direction === 'rtl';
    const forward = rtl ? 'ArrowLeft' : 'ArrowRight';
    const back = rtl ? 'ArrowRight' : 'ArrowLeft';
    let to: number;
    if (event.key === forward || event.key === 'ArrowDown') to = (index + 1) % values.length;
    else if (event.key === back || event.key === 'ArrowUp') to = (index - 1 + values.length) % values.length;
    else if (event.key === 'Home') to = 0;
    else if (event.key === 'End') to = values.length - 1;
    else return;
    event.preventDefault();
    const next = values[to];
    if (next === undefined) return;
    elements.current.get(next)?.focus();
    onChange(next);
  };

  return (item: V) => ({
    ref: (element: HTMLElement | null) => {
      if (element) elements.current.set(item, element);
      else elements.current.delete(item);
    },
    role: 'radio' as const,
    'aria-checked': item === value,
    tabIndex: item === tabStop ? 0 : -1,
    onClick: () => onChange(item),
    onKeyDown: (event: KeyboardEvent<HTMLElement>) => onKeyDown(item, event),
  });
}
