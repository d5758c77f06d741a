import type { ComponentPropsWithRef } from 'react';
import { cn } from '@/lib/utils/cn';

export type ButtonVariant = 'primary' | 'secondary' | 'ghost' | 'danger' | 'danger-solid';
export type ButtonSize = 'sm' | 'md' | 'lg' | 'icon-sm' | 'icon' | 'icon-lg';

const variantClasses: Record<ButtonVariant, string> = {
  primary: 'bg-accent text-on-accent hover:bg-accent-hover',
  secondary: 'border border-line bg-glass-thin text-fg backdrop-blur-[20px] hover:bg-fill-3',
  ghost: 'bg-transparent text-fg-2 hover:bg-fill-2 hover:text-fg',
  danger: 'bg-bad/15 text-bad hover:bg-bad/25',
  // The ground colour reads on the error red of every look, light or dark.
  'danger-solid': 'bg-bad text-ground hover:bg-bad/85',
};

const sizeClasses: Record<ButtonSize, string> = {
  sm: 'h-8 gap-1.5 rounded-md px-3 text-secondary',
  md: 'h-9 gap-2 rounded-md px-4 text-body',
  lg: 'h-12 min-w-40 gap-2.5 rounded-lg px-7 text-lead',
  'icon-sm': 'size-8 rounded-md',
  icon: 'size-9 rounded-md',
  'icon-lg': 'size-12 rounded-lg',
};

/** The look of a button, for an element that is not a `Button` but should look like one. */
export function buttonClasses({
  variant = 'secondary',
  size = 'md',
  className,
}: { variant?: ButtonVariant; size?: ButtonSize; className?: string } = {}): string {
  return cn(
    'no-drag inline-flex shrink-0 cursor-default items-center justify-center font-medium whitespace-nowrap select-none',
    'transition-[background-color,color,opacity,transform] active:translate-y-px',
    'disabled:pointer-events-none disabled:opacity-50',
    'aria-disabled:pointer-events-none aria-disabled:opacity-50',
    // A busy button keeps the focus; its ring must read whole while it does.
    'aria-disabled:focus-visible:opacity-100',
    '[&_svg]:pointer-events-none [&_svg]:shrink-0',
    size.startsWith('icon') ? '[&_svg]:size-4' : null,
    size === 'icon-lg' ? '[&_svg]:size-5' : null,
    variantClasses[variant],
    sizeClasses[size],
    className,
  );
}

export type ButtonProps = ComponentPropsWithRef<'button'> & {
  variant?: ButtonVariant;
  size?: ButtonSize;
  /**
   * At work on what it was pressed for: it looks and reads as unavailable and ignores presses,
   * but keeps the focus. A disabled button would drop it to the page's start, so the next Tab
   * would begin the window again.
   */
  busy?: boolean;
};

/** A button with the page's look. `LentButton` (lent-button.tsx) lends the same look to a link. */
export function Button({ variant, size, className, type, busy = false, onClick, ...props }: ButtonProps) {
  return (
    <button
      type={type ?? 'button'}
      className={buttonClasses({ variant, size, className })}
      aria-disabled={busy || undefined}
      onClick={busy ? (event) => event.preventDefault() : onClick}
      {...props}
    />
  );
}
