import { Check } from 'lucide-react';
import { useId, type ReactNode } from 'react';
import { cn } from '@/lib/utils/cn';

export type CheckBoxProps = {
  checked: boolean;
  onChange: (checked: boolean) => void;
  children: ReactNode;
  disabled?: boolean;
};

/** A native checkbox drawn as the page's own, with its label beside it. */
export function CheckBox({ checked, onChange, children, disabled }: CheckBoxProps) {
  const id = useId();
  return (
    <div className="flex items-start gap-3">
      <span className="relative mt-0.5 inline-flex size-[18px] shrink-0">
        <input
          id={id}
          type="checkbox"
          checked={checked}
          disabled={disabled}
          onChange={(event) => onChange(event.currentTarget.checked)}
          className={cn(
            'peer size-[18px] cursor-default appearance-none rounded-[5px] border border-line-2 bg-fill-1',
            'transition-colors checked:border-accent checked:bg-accent disabled:opacity-50',
          )}
        />
        <Check
          aria-hidden
          strokeWidth={3}
          className="pointer-events-none absolute inset-0.5 size-3.5 text-on-accent opacity-0 peer-checked:opacity-100"
        />
      </span>
      <label htmlFor={id} className="text-body text-fg select-none">
        {children}
      </label>
    </div>
  );
}
