import type { ReactElement, ReactNode } from 'react';
import { overlays } from './overlays';

export const TOOLTIP_DELAY_MS = 350;

export type TooltipProps = {
  label: ReactNode;
  /** One element that takes a ref and pointer handlers (a button, a link). */
  children: ReactElement;
  side?: 'top' | 'right' | 'bottom' | 'left';
  align?: 'start' | 'center' | 'end';
  /** A disabled tooltip never opens; the child is left as it is. */
  disabled?: boolean;
  className?: string;
};

/** A short name shown beside its child on hover and keyboard focus. Until its code arrives, the child alone. */
export function Tooltip({ disabled = false, ...props }: TooltipProps) {
  const parts = overlays.use();
  if (disabled || !parts) return props.children;
  return <parts.RadixTooltipFrame {...props} />;
}
