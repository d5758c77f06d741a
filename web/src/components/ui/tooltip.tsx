import * as RadixTooltip from '@radix-ui/react-tooltip';
import type { ReactElement, ReactNode } from 'react';
import { cn } from '@/lib/utils/cn';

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

export function Tooltip({ label, children, side = 'bottom', align = 'center', disabled = false, className }: TooltipProps) {
  if (disabled) return children;
  // A tooltip only names its trigger. It closes as the pointer leaves the trigger and never takes
  // a press: open over a neighbouring control, it would swallow that control's first click.
  return (
    <RadixTooltip.Provider delayDuration={TOOLTIP_DELAY_MS} disableHoverableContent>
      <RadixTooltip.Root>
        <RadixTooltip.Trigger asChild>{children}</RadixTooltip.Trigger>
        <RadixTooltip.Portal>
          <RadixTooltip.Content
            data-tooltip=""
            side={side}
            align={align}
            sideOffset={8}
            collisionPadding={8}
            className={cn(
              'z-50 max-w-72 animate-fade-in-fast rounded-md border border-line bg-raised px-2.5 py-1.5',
              'text-caption text-fg shadow-float',
              className,
            )}
          >
            {label}
          </RadixTooltip.Content>
        </RadixTooltip.Portal>
      </RadixTooltip.Root>
    </RadixTooltip.Provider>
  );
}
