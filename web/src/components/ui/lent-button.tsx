import { Slot } from '@radix-ui/react-slot';
import type { MouseEvent, ReactElement } from 'react';
import { buttonClasses, type ButtonSize, type ButtonVariant } from './button';

export type LentButtonProps = {
  variant?: ButtonVariant;
  size?: ButtonSize;
  className?: string;
  disabled?: boolean;
  onClickCapture?: (event: MouseEvent) => void;
  /** The one element (a link) that takes the button's look and behaviour. */
  children: ReactElement;
};

function swallow(event: MouseEvent) {
  event.preventDefault();
  event.stopPropagation();
}

/**
 * Lends a button's look and behaviour to its only child. Kept apart from `Button` so the
 * screens that draw only plain buttons bring no slot code with them.
 */
export function LentButton({ variant, size, className, disabled, onClickCapture, ...props }: LentButtonProps) {
  // A lent element has no native disabled state: it is marked, leaves the Tab order, and a
  // click (even a scripted one) never reaches its own handler or follows its link.
  return (
    <Slot
      className={buttonClasses({ variant, size, className })}
      aria-disabled={disabled || undefined}
      data-disabled={disabled ? '' : undefined}
      tabIndex={disabled ? -1 : undefined}
      onClickCapture={disabled ? swallow : onClickCapture}
      {...props}
    />
  );
}
