import { AlertTriangle, Check, Circle } from 'lucide-react';
import { useT } from '@/i18n';
import type { RatingLevel } from '@/lib/compat';
import { cn } from '@/lib/utils/cn';

const ICONS = { good: Check, close: Circle, concern: AlertTriangle, unknown: Circle } as const;
const COLOURS = { good: 'text-ok', close: 'text-warn', concern: 'text-warn', unknown: 'text-fg-4' } as const;

export function LevelMark({ level, size = 16, className }: { level: RatingLevel; size?: number; className?: string }) {
  const t = useT();
  const Icon = ICONS[level];
  return (
    <span role="img" aria-label={t(`library.pc.mark.${level}`)} className={cn('inline-flex shrink-0', COLOURS[level], className)}>
      <Icon aria-hidden size={size} strokeWidth={2.4} />
    </span>
  );
}
