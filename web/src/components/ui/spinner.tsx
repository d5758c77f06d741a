import { LoaderCircle } from 'lucide-react';
import { cn } from '@/lib/utils/cn';

export type SpinnerProps = {
  /** Width and height in pixels. */
  size?: number;
  /** Announced to screen readers; without it the spinner is decoration next to its own text. */
  label?: string;
  className?: string;
};

export function Spinner({ size = 16, label, className }: SpinnerProps) {
  return (
    <LoaderCircle
      width={size}
      height={size}
      className={cn('shrink-0 animate-spin', className)}
      role={label ? 'status' : undefined}
      aria-label={label}
      aria-hidden={label ? undefined : true}
    />
  );
}
