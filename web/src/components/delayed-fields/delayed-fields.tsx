import { cn } from '@/lib/utils/cn';
import { useDelayedSend } from './use-delayed-send';

const FIELD =
  'w-full rounded-md border border-line bg-fill-1 px-3 text-secondary text-fg placeholder:text-fg-4 ' +
  'hover:border-line-2 focus:border-accent disabled:opacity-50';

type Shared = {
  /** The stored value; the field shows it until the player types. */
  value: string;
  onSend: (value: string) => void;
  label: string;
  placeholder?: string;
  /** Fixed-width, left to right: for switches, arguments and branch names. */
  code?: boolean;
  delay?: number;
  className?: string;
};

export function DelayedTextField({ value, onSend, label, placeholder, code = false, delay, className }: Shared) {
  const field = useDelayedSend(value, onSend, delay);
  return (
    <input
      type="text"
      aria-label={label}
      placeholder={placeholder}
      value={field.value}
      onChange={(event) => field.onChange(event.target.value)}
      spellCheck={false}
      autoComplete="off"
      dir={code ? 'ltr' : 'auto'}
      className={cn(FIELD, 'h-9', code && 'font-mono', className)}
    />
  );
}

export function DelayedTextArea({ value, onSend, label, placeholder, code = false, delay, rows, className }: Shared & { rows: number }) {
  const field = useDelayedSend(value, onSend, delay);
  return (
    <textarea
      aria-label={label}
      placeholder={placeholder}
      value={field.value}
      rows={rows}
      onChange={(event) => field.onChange(event.target.value)}
      spellCheck={!code}
      dir={code ? 'ltr' : 'auto'}
      className={cn(FIELD, 'resize-y py-2 leading-relaxed', code && 'font-mono', className)}
    />
  );
}
