import type { ReactNode } from 'react';
import { cn } from '@/lib/utils/cn';

/** A panel with the warning tint: warning-coloured border and background. */
export function WarningPanel({ children, className }: { children: ReactNode; className?: string }) {
  return (
    <div className={cn('rounded-lg border border-warn/40 bg-warn/10 px-4 py-3 text-secondary text-fg-2', className)}>
      {children}
    </div>
  );
}
