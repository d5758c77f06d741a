import * as Switch from '@radix-ui/react-switch';
import type { ComponentPropsWithRef } from 'react';
import { cn } from '@/lib/utils/cn';

export type ToggleProps = Omit<ComponentPropsWithRef<typeof Switch.Root>, 'asChild' | 'children'>;

/** An on/off switch; name it with `aria-label` or `aria-labelledby`. */
export function Toggle({ className, ...props }: ToggleProps) {
  return (
    <Switch.Root
      className={cn(
        'no-drag peer inline-flex h-5 w-9 shrink-0 cursor-default items-center rounded-full p-0.5',
        'bg-fill-4 transition-[background-color] data-[state=checked]:bg-accent',
        'disabled:pointer-events-none disabled:opacity-50',
        className,
      )}
      {...props}
    >
      <Switch.Thumb
        className={cn(
          'pointer-events-none block size-4 rounded-full bg-white shadow-sm transition-transform data-[state=checked]:bg-on-accent',
          'data-[state=checked]:translate-x-4 rtl:data-[state=checked]:-translate-x-4',
        )}
      />
    </Switch.Root>
  );
}
