import { createContext, useContext, useId, useRef, type ReactNode } from 'react';
import { useFocusKeptIn } from '@/components/ui/kept-focus';
import { cn } from '@/lib/utils/cn';

/** Where a group sits: a tinted box in the library, plain rules inside the settings screen. */
export type SettingsStyle = 'library' | 'settings';

export const SettingsStyleContext = createContext<SettingsStyle>('library');

export type SettingsGroupProps = {
  title?: ReactNode;
  description?: ReactNode;
  /** Placed at the top right. */
  action?: ReactNode;
  children: ReactNode;
  className?: string;
};

export function SettingsGroup({ title, description, action, children, className }: SettingsGroupProps) {
  const style = useContext(SettingsStyleContext);
  const titleId = useId();
  const inSettings = style === 'settings';
  return (
    <section aria-labelledby={title ? titleId : undefined} className={cn('flex flex-col gap-3', className)}>
      {(title || description || action) && (
        <header className="flex items-start justify-between gap-4">
          <div className="flex min-w-0 flex-col gap-1">
            {title && (
              <h3 id={titleId} className={cn('font-semibold text-fg', inSettings ? 'text-lead' : 'text-body')}>
                {title}
              </h3>
            )}
            {description && (
              <p className={cn('text-fg-3', inSettings ? 'text-body' : 'text-secondary')}>{description}</p>
            )}
          </div>
          {action && <div className="shrink-0">{action}</div>}
        </header>
      )}
      <div
        className={cn(
          'flex flex-col divide-y divide-line',
          inSettings ? 'border-y border-line' : 'rounded-lg border border-line bg-fill-1',
        )}
      >
        {children}
      </div>
    </section>
  );
}

export type SettingsRowProps = {
  label: ReactNode;
  hint?: ReactNode;
  /** The control: at the right, or under the label at full width when stacked. */
  children?: ReactNode;
  stacked?: boolean;
  /** The id the label names, for a control that takes `aria-labelledby`. */
  labelId?: string;
  className?: string;
};

export function SettingsRow({ label, hint, children, stacked = false, labelId, className }: SettingsRowProps) {
  const style = useContext(SettingsStyleContext);
  const inSettings = style === 'settings';
  // A row's control can give way to a spinner or wait for a job while it has the focus.
  const row = useRef<HTMLDivElement>(null);
  useFocusKeptIn(row);
  const text = (
    <div className="flex min-w-0 flex-col gap-0.5">
      <div id={labelId} className={cn('font-medium text-fg', inSettings ? 'text-body' : 'text-secondary')}>
        {label}
      </div>
      {hint && <div className={cn('text-fg-3', inSettings ? 'text-secondary' : 'text-caption')}>{hint}</div>}
    </div>
  );
  return (
    <div
      ref={row}
      className={cn(
        'flex gap-3 outline-none data-kept-focus:focus:bg-fill-2',
        // The settings screen gives each row more air than the library's panels.
        inSettings ? 'min-h-16 px-0 py-[18px]' : 'px-4 py-3',
        stacked ? 'flex-col' : 'items-center justify-between',
        className,
      )}
    >
      {text}
      {children !== undefined && <div className={stacked ? 'w-full' : 'shrink-0'}>{children}</div>}
    </div>
  );
}
