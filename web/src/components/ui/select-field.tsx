import * as Select from '@radix-ui/react-select';
import { Check, ChevronsUpDown } from 'lucide-react';
import { cn } from '@/lib/utils/cn';

export type SelectOption<V extends string> = { value: V; label: string; disabled?: boolean };

export type SelectFieldProps<V extends string> = {
  value: V | null;
  options: readonly SelectOption<V>[];
  onChange: (value: V) => void;
  /** Shown while nothing is chosen. */
  placeholder?: string;
  /** The trigger's accessible name, when no visible label names it. */
  label?: string;
  /** The id of a visible label element. */
  labelledBy?: string;
  id?: string;
  disabled?: boolean;
  className?: string;
};

export function SelectField<V extends string>({
  value,
  options,
  onChange,
  placeholder,
  label,
  labelledBy,
  id,
  disabled,
  className,
}: SelectFieldProps<V>) {
  return (
    // Radix reads "" as "nothing chosen", which shows the placeholder.
    <Select.Root value={value ?? ''} onValueChange={(next) => onChange(next as V)} disabled={disabled}>
      <Select.Trigger
        id={id}
        aria-label={label}
        aria-labelledby={labelledBy}
        className={cn(
          'no-drag inline-flex h-9 min-w-40 cursor-default items-center justify-between gap-2 rounded-md border border-line',
          'bg-fill-1 px-3 text-body text-fg transition-[background-color] hover:bg-fill-2',
          'data-[placeholder]:text-fg-3 disabled:pointer-events-none disabled:opacity-50',
          className,
        )}
      >
        <span className="truncate">
          <Select.Value placeholder={placeholder} />
        </span>
        <Select.Icon asChild>
          <ChevronsUpDown aria-hidden className="size-4 shrink-0 text-fg-3" />
        </Select.Icon>
      </Select.Trigger>
      <Select.Portal>
        <Select.Content
          position="popper"
          sideOffset={4}
          collisionPadding={8}
          className={cn(
            'glass z-50 max-h-[var(--radix-select-content-available-height)] min-w-[var(--radix-select-trigger-width)]',
            'overflow-hidden rounded-lg p-1 text-fg animate-fade-in-fast',
          )}
        >
          <Select.Viewport>
            {options.map((option) => (
              <Select.Item
                key={option.value}
                value={option.value}
                disabled={option.disabled}
                className={cn(
                  'relative flex h-8 cursor-default items-center gap-2 rounded-sm ps-2 pe-8 text-body outline-none select-none',
                  'data-[highlighted]:bg-fill-2 data-[disabled]:pointer-events-none data-[disabled]:text-fg-4',
                )}
              >
                <Select.ItemText>{option.label}</Select.ItemText>
                <Select.ItemIndicator className="absolute end-2 inline-flex items-center text-accent-fg">
                  <Check aria-hidden className="size-4" />
                </Select.ItemIndicator>
              </Select.Item>
            ))}
          </Select.Viewport>
        </Select.Content>
      </Select.Portal>
    </Select.Root>
  );
}
