import type { ReactNode } from 'react';
import { cn } from '@/lib/utils/cn';
import { useRovingRadios } from './roving-radios';

export type RadioCardsProps<V extends string> = {
  /** The group's accessible name. */
  label: string;
  value: V | null;
  options: readonly { value: V; label: string; title?: string; content: ReactNode }[];
  onChange: (value: V) => void;
  className?: string;
  itemClassName?: string;
  /** Placed after the radios inside the grid (such as a "new" button); not part of the arrow order. */
  extra?: ReactNode;
};

/** A radio group of cards or segments, used with the keyboard like any radio group. */
export function RadioCards<V extends string>({
  label,
  value,
  options,
  onChange,
  className,
  itemClassName,
  extra,
}: RadioCardsProps<V>) {
  const radio = useRovingRadios(
    options.map((option) => option.value),
    value,
    onChange,
  );
  return (
    <div role="radiogroup" aria-label={label} className={className}>
      {options.map((option) => (
        <button
          key={option.value}
          type="button"
          {...radio(option.value)}
          aria-label={option.label}
          title={option.title}
          data-state={option.value === value ? 'checked' : 'unchecked'}
          className={cn('text-start', itemClassName)}
        >
          {option.content}
        </button>
      ))}
      {extra}
    </div>
  );
}
