import { Star } from 'lucide-react';
import type { ComponentPropsWithRef } from 'react';
import { cn } from '@/lib/utils/cn';

export type OptionCardProps = Omit<ComponentPropsWithRef<'button'>, 'title'> & {
  title: string;
  detail: string;
  starred?: boolean;
};

/** One choice of a radio group of cards: a round mark, a title and a detail line. */
export function OptionCard({ title, detail, starred, className, ...radio }: OptionCardProps) {
  const on = radio['aria-checked'] === true;
  return (
    <button
      type="button"
      // The cards fill a list that scrolls, which would clip a ring drawn outside them.
      data-ring="inset"
      {...radio}
      className={cn(
        'flex w-full items-start gap-3 rounded-lg border px-3 py-2.5 text-start transition-colors',
        on ? 'border-accent/60 bg-accent-soft' : 'border-line bg-fill-1 hover:bg-fill-2',
        className,
      )}
    >
      <span
        aria-hidden
        className={cn('mt-1 size-3.5 shrink-0 rounded-full border-2', on ? 'border-accent bg-accent' : 'border-line-2')}
      />
      <span className="min-w-0 flex-1">
        <span className="flex items-center gap-1.5 text-body font-medium text-fg">
          {starred && <Star aria-hidden className="size-3.5 text-warn" />}
          {title}
        </span>
        <span className="block text-secondary text-fg-3">{detail}</span>
      </span>
    </button>
  );
}
