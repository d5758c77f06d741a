import { useDirection } from '@radix-ui/react-direction';
import { LayoutGroup, m, useReducedMotion } from 'motion/react';
import { MotionScope } from './motion-scope';
import { useId, useRef, type KeyboardEvent } from 'react';
import { cn } from '@/lib/utils/cn';

export type SegmentedOption<V extends string> = { value: V; label: string };

export type SegmentedControlProps<V extends string> = {
  /** The group's accessible name. */
  label: string;
  value: V;
  options: readonly SegmentedOption<V>[];
  onChange: (value: V) => void;
  size?: 'sm' | 'md';
  disabled?: boolean;
  className?: string;
};

const HIGHLIGHT_SPRING = { type: 'spring', duration: 0.25, bounce: 0.2 } as const;

/**
 * One rounded row of options, exactly one chosen, used like a radio group: one Tab stop,
 * arrows (mirrored right to left), Home and End move the choice.
 */
export function SegmentedControl<V extends string>({
  label,
  value,
  options,
  onChange,
  size = 'md',
  disabled = false,
  className,
}: SegmentedControlProps<V>) {
  const highlightId = useId();
  const rtl = useDirection() === 'rtl';
  const reduceMotion = useReducedMotion();
  const buttons = useRef(new Map<V, HTMLButtonElement>());
  const chosenIndex = options.findIndex((option) => option.value === value);

  const choose = (next: V) => {
    if (next !== value) onChange(next);
  };

  const onKeyDown = (index: number, event: KeyboardEvent<HTMLButtonElement>) => {
    const forward = rtl ? 'ArrowLeft' : 'ArrowRight';
    const back = rtl ? 'ArrowRight' : 'ArrowLeft';
    const last = options.length - 1;
    let to: number;
    if (event.key === forward || event.key === 'ArrowDown') to = index === last ? 0 : index + 1;
    else if (event.key === back || event.key === 'ArrowUp') to = index === 0 ? last : index - 1;
    else if (event.key === 'Home') to = 0;
    else if (event.key === 'End') to = last;
    else return;
    event.preventDefault();
    const next = options[to];
    if (!next) return;
    buttons.current.get(next.value)?.focus();
    choose(next.value);
  };

  return (
    <MotionScope>
      <LayoutGroup id={highlightId}>
        <div
          role="radiogroup"
          aria-label={label}
          aria-disabled={disabled || undefined}
          className={cn(
            'no-drag inline-flex items-stretch gap-0.5 rounded-lg border border-line bg-fill-1 p-0.5',
            size === 'sm' ? 'h-7' : 'h-8',
            disabled && 'pointer-events-none opacity-50',
            className,
          )}
        >
          {options.map((option, index) => {
            const chosen = option.value === value;
            const tabStop = chosen || (chosenIndex === -1 && index === 0);
            return (
              <button
                key={option.value}
                ref={(element) => {
                  if (element) buttons.current.set(option.value, element);
                  else buttons.current.delete(option.value);
                }}
                type="button"
                role="radio"
                aria-checked={chosen}
                data-state={chosen ? 'checked' : 'unchecked'}
                tabIndex={tabStop ? 0 : -1}
                disabled={disabled}
                onClick={() => choose(option.value)}
                onKeyDown={(event) => onKeyDown(index, event)}
                className={cn(
                  'relative flex flex-auto cursor-default items-center justify-center rounded-md font-medium whitespace-nowrap',
                  'transition-[color]',
                  size === 'sm' ? 'px-2.5 text-caption' : 'px-3 text-secondary',
                  chosen ? 'text-fg' : 'text-fg-3 hover:text-fg-2',
                )}
              >
                {chosen && (
                  <m.span
                    layoutId="highlight"
                    aria-hidden
                    className="absolute inset-0 rounded-md bg-fill-3 shadow-sm"
                    transition={reduceMotion ? { duration: 0 } : HIGHLIGHT_SPRING}
                  />
                )}
                <span className="relative truncate">{option.label}</span>
              </button>
            );
          })}
        </div>
      </LayoutGroup>
    </MotionScope>
  );
}
